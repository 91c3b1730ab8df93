// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FooterLinkButtonStyle.h"

#include "ui/design/Palette.h"

#include <QPainter>

QColor FooterLinkButtonStyle::foreground(ColorScheme scheme, qreal hover)
{
    const QColor rest = paletteColor(PaletteRole::ink, scheme);
    const QColor hovered = paletteColor(PaletteRole::accent, scheme);
    const auto mix = [hover](float a, float b) { return float(a + (b - a) * hover); };
    return QColor::fromRgbF(mix(rest.redF(), hovered.redF()), mix(rest.greenF(), hovered.greenF()),
                            mix(rest.blueF(), hovered.blueF()));
}

void FooterLinkButtonStyle::paint(QPainter &painter, const QRectF &bounds, const QString &label,
                                  const QFont &font, const State &state)
{
    painter.save();
    if (state.pressed)
        painter.setOpacity(painter.opacity() * pressedOpacity);
    painter.setFont(font);
    painter.setPen(foreground(state.scheme, state.hover));
    painter.drawText(bounds, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    painter.restore();
}
