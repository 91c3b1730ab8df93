#include "ui/main/ErrorBanner.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ErrorBanner::ErrorBanner(std::function<void()> openHelp, QWidget *parent)
    : QWidget(parent), card(new QWidget(this)),
      text(new StyledText(QString(), DesignFonts::proportional(12, QFont::Normal),
                          PaletteRole::inkSecondary, card)),
      help(new FadowButton(tr("Open Help"), FadowButtonStyle::Variant::fadow, card))
{
    showFailure(std::nullopt);
    text->setLineSpacing(2);
    text->setWrapping(true);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(new MicroLabel(tr("Setup"), SchemeColor(PaletteRole::accent), card));
    column->addWidget(text);
    column->addWidget(help, 0, Qt::AlignLeft);
    card->setMaximumWidth(maximumBannerWidth);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(48, 0, 48, 18);
    row->addStretch(1);
    row->addWidget(card);
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(help, &QAbstractButton::clicked, this, [open = std::move(openHelp)] {
        if (open)
            open();
    });
}

void ErrorBanner::showFailure(const std::optional<WriteFailure> &unsaved)
{
    if (!unsaved) {
        text->setText(tr("Hushtone couldn't switch macOS Color Filters. Open Help for "
                         "troubleshooting."));
        return;
    }
    const QString file = QDir::toNativeSeparators(unsaved->path);
    text->setText(tr("Hushtone can't save its settings: %1 could not be written (%2). The screen "
                     "stays in colour until they can be saved; Hushtone tries again on the next "
                     "change.")
                      .arg(file, unsaved->reason));
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = colorSchemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = 0.75;
    const QRectF shape =
        QRectF(card->geometry()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setBrush(SchemeColor::tint(0.04, 0.025).resolve(scheme));
    QColor border = paletteColor(PaletteRole::accent, scheme);
    border.setAlphaF(0.4f);
    painter.setPen(QPen(border, line));
    painter.drawRoundedRect(shape, 14, 14);
}
