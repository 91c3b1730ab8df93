// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FadowToggleStyle.h"

#include "ui/design/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Draws the switch from a colour scheme and one number, the amount it is on, and keeps nothing
// between calls. That number sets both the track's colour and the knob's place, so the two move
// together. Track, shadow and knob are painted in this order, each over the last.
constexpr qreal shadowOpacity = 0.3;
constexpr qreal shadowRadius = 1.5;
constexpr qreal shadowOffsetY = 1;

} // namespace

QColor FadowToggleStyle::trackColor(ColorScheme scheme, qreal on)
{
    const QColor off = paletteColor(PaletteRole::rule, scheme);
    const QColor lit = paletteColor(PaletteRole::accent, scheme);
    const auto mix = [on](float a, float b) { return float(a + (b - a) * on); };
    // Alpha is not blended; the track comes out opaque.
    return QColor::fromRgbF(mix(off.redF(), lit.redF()), mix(off.greenF(), lit.greenF()),
                            mix(off.blueF(), lit.blueF()));
}

qreal FadowToggleStyle::knobLeft(qreal on)
{
    // 32 - 16 - 3 leaves 13 of travel, so the left edge runs from 1.5 to 14.5, with 1.5 free at
    // either end.
    const qreal travel = trackSize.width() - knobDiameter - 2 * knobInset;
    return knobInset + travel * on;
}

void FadowToggleStyle::paint(QPainter &painter, ColorScheme scheme, qreal on)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const QRectF track(QPointF(0, 0), QSizeF(trackSize));
    const qreal capsule = track.height() / 2;
    painter.setBrush(trackColor(scheme, on));
    painter.drawRoundedRect(track, capsule, capsule);

    const qreal radius = knobDiameter / 2;
    const QPointF centre(knobLeft(on) + radius, track.height() / 2);

    // A soft shadow: opaque to the knob's edge less the blur, fading out past it.
    const QPointF shadowCentre = centre + QPointF(0, shadowOffsetY);
    const qreal outer = radius + shadowRadius;
    QRadialGradient shadow(shadowCentre, outer);
    QColor dark(Qt::black);
    dark.setAlphaF(float(shadowOpacity));
    // With a knob radius of 8 the shadow reaches 9.5; it stays dark up to 6.5, at about 0.68 of
    // the gradient, and is gone at 1.
    shadow.setColorAt((radius - shadowRadius) / outer, dark);
    shadow.setColorAt(1, Qt::transparent);
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, outer, outer);

    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}
