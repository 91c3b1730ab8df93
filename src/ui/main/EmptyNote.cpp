#include "ui/main/EmptyNote.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

EmptyNote::EmptyNote(QWidget *parent)
    : QWidget(parent), box(new QWidget(this)),
      note(new StyledText(QString(), DesignFonts::proportional(13, QFont::Normal),
                          PaletteRole::inkMuted, box))
{
    note->setWrapping(true);
    auto *inside = new QHBoxLayout(box);
    inside->setContentsMargins(20, 40, 20, 40);
    inside->addStretch(1);
    inside->addWidget(note);
    inside->addStretch(1);

    auto *outside = new QVBoxLayout(this);
    outside->setContentsMargins(48, 0, 48, 24);
    outside->addWidget(box);
    outside->addStretch(1);
}

void EmptyNote::setText(const QString &text)
{
    note->setText(text);
}

QString EmptyNote::text() const
{
    return note->text();
}

void EmptyNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(SchemeColor::hairline().resolve(colorSchemeOf(this)), 0.5);
    // The dash pattern is in points; Qt counts it in line widths.
    pen.setDashPattern({4 / 0.5, 3 / 0.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(box->geometry()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
}
