// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <QColor>
#include <QSize>

class QPainter;

// The small on/off switch: a capsule track, accent when on and rule when off, with a white
// knob that sits at the trailing end when on and at the leading end when off.
class FadowToggleStyle {
public:
    static constexpr QSize trackSize{32, 19};
    static constexpr qreal knobDiameter = 16;
    static constexpr qreal knobInset = 1.5;

    // on runs from 0 (off) to 1 (on) while the change animates.
    static QColor trackColor(ColorScheme scheme, qreal on);
    // The knob's left edge within the track.
    static qreal knobLeft(qreal on);
    // Draws the track at the painter's origin.
    static void paint(QPainter &painter, ColorScheme scheme, qreal on);
};
