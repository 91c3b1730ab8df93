#include "ui/guides/GrayscaleGuideSheet.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/guides/GrayscaleGuideBody.h"

#include <QPainter>
#include <QVBoxLayout>

GrayscaleGuideSheet::GrayscaleGuideSheet(Workspace &workspace, std::function<void()> onClose,
                                         QWidget *parent)
    : QWidget(parent), caption(new MicroLabel(tr("00 — Filter"), std::nullopt, this)),
      guide(new GrayscaleGuideBody(true, workspace, this)),
      gotIt(new FadowButton(tr("Got it"), FadowButtonStyle::Variant::ghost, this))
{
    gotIt->setFont(DesignFonts::proportional(13, QFont::Medium));
    gotIt->setLabelMargins(QMargins(0, 5, 0, 5));
    gotIt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(gotIt, &QAbstractButton::clicked, this, [close = std::move(onClose)] {
        if (close)
            close();
    });

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(0);
    stack->addWidget(caption);
    stack->addSpacing(14);
    stack->addWidget(guide);
    stack->addSpacing(20);
    stack->addWidget(gotIt);
    stack->addStretch();
    // The explanation wraps, so the height it needs follows from the narrowest width.
    constexpr int minimumWidth = 460;
    setMinimumSize(minimumWidth, std::max(480, stack->totalHeightForWidth(minimumWidth)));
}

void GrayscaleGuideSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
}
