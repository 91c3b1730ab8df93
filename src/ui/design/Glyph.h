// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Small symbols of our own drawing, standing in for the system symbol set. They are drawn
// in one colour chosen at paint time, so they follow the scheme like text does.
enum class Glyph {
    checkmark,
    xmark,
    globe,
    questionmarkAppDashed,
    macwindowOnRectangle,
    circleLefthalfFilled,
    drop,
};

// Draws the glyph scaled to fit the rectangle, aspect ratio kept, centred, in the colour.
void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &rect, const QColor &color);
