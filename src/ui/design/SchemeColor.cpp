// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/SchemeColor.h"

// Builds scheme colours from a palette role, looked up here for both schemes, or from white and
// black at given opacities from 0 to 1.
SchemeColor::SchemeColor(PaletteRole role)
    : m_dark(paletteColor(role, ColorScheme::dark)), m_light(paletteColor(role, ColorScheme::light))
{}

SchemeColor SchemeColor::tint(qreal whiteOpacity, qreal blackOpacity)
{
    QColor white(Qt::white);
    white.setAlphaF(float(whiteOpacity));
    QColor black(Qt::black);
    black.setAlphaF(float(blackOpacity));
    return {white, black};
}
