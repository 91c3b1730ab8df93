// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/HairlineDivider.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/SchemeColor.h"

#include <QPainter>

// Paints a half-unit line along the top of a widget one unit high, leaving the inset free at both
// ends.
HairlineDivider::HairlineDivider(int inset, QWidget *parent) : QWidget(parent), m_inset(inset)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HairlineDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With an inset of 48 and a width of 920 the line starts at 48 and is 824 long.
    painter.fillRect(QRectF(m_inset, 0, width() - 2 * m_inset, 0.5),
                     SchemeColor::tint(0.08, 0.08).resolve(colorSchemeOf(this)));
}
