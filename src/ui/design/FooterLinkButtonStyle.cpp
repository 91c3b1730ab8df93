// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FooterLinkButtonStyle.h"

#include "ui/design/Palette.h"

#include <QPainter>

// Blends a footer link's colour and paints its glyph and label with it. The paint method takes one
// colour from foreground for both parts; foreground moves each channel in a straight line from ink
// to accent, so a hover of 0.5 gives the midpoint.
QColor FooterLinkButtonStyle::foreground(ColorScheme scheme, qreal hover)
{
    const QColor rest = paletteColor(PaletteRole::ink, scheme);
    const QColor hovered = paletteColor(PaletteRole::accent, scheme);
    const auto mix = [hover](float a, float b) { return float(a + (b - a) * hover); };
    return QColor::fromRgbF(mix(rest.redF(), hovered.redF()), mix(rest.greenF(), hovered.greenF()),
                            mix(rest.blueF(), hovered.blueF()));
}

void FooterLinkButtonStyle::paint(QPainter &painter, const QRectF &bounds, Glyph glyph,
                                  const QString &label, const QFont &font, const State &state)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the opacity already set: a painter at 0.5 draws a pressed link at 0.3. The
    // restore at the end brings the old value back.
    if (state.pressed)
        painter.setOpacity(painter.opacity() * pressedOpacity);
    const QColor colour = foreground(state.scheme, state.hover);
    paintGlyph(painter, glyph,
               QRectF(bounds.left(), bounds.center().y() - glyphSize / 2.0, glyphSize, glyphSize),
               colour);
    painter.setFont(font);
    painter.setPen(colour);
    // The label starts 10 + 4 = 14 from the left edge.
    painter.drawText(bounds.adjusted(glyphSize + glyphSpacing, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    painter.restore();
}
