// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/EmptyNote.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// Shows a wrapped, centred note inside a dashed frame. The text sits in an inner box that the
// outer layout keeps at the top, clear of the sides, and paintEvent() draws the frame on this
// widget around that box's geometry, so the frame follows the layout without being measured
// separately.
EmptyNote::EmptyNote(QWidget *parent)
    : QWidget(parent), m_box(new QWidget(this)),
      m_note(new StyledText(QString(), DesignFonts::proportional(13, QFont::Normal),
                            PaletteRole::inkMuted, m_box))
{
    m_note->setWrapping(true);
    auto *inside = new QHBoxLayout(m_box);
    inside->setContentsMargins(20, 40, 20, 40);
    inside->addStretch(1);
    inside->addWidget(m_note);
    inside->addStretch(1);

    auto *outside = new QVBoxLayout(this);
    outside->setContentsMargins(48, 0, 48, 24);
    outside->addWidget(m_box);
    outside->addStretch(1);
}

void EmptyNote::setText(const QString &text)
{
    m_note->setText(text);
}

QString EmptyNote::text() const
{
    return m_note->text();
}

void EmptyNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At a width of 0.5 the pattern comes to 8 and 6 line widths, which draws dashes of 4 with
    // gaps of 3.
    QPen pen(SchemeColor::hairline().resolve(colorSchemeOf(this)), 0.5);
    // The dash pattern is in points; Qt counts it in line widths.
    pen.setDashPattern({4 / 0.5, 3 / 0.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The inset of 0.25 is half the pen's width and keeps the whole stroke within the box.
    painter.drawRoundedRect(QRectF(m_box->geometry()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
}
