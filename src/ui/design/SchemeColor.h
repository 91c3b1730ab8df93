// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"
#include "ui/design/Palette.h"

#include <QColor>

// A colour with one value for the dark scheme and one for the light scheme, resolved each
// time a view draws so that a change of scheme recolours everything at once.
class SchemeColor {
public:
    // The same colour in both schemes; a fixed colour ignores the appearance.
    SchemeColor(const QColor &fixed) : m_dark(fixed), m_light(fixed) {}
    SchemeColor(const QColor &dark, const QColor &light) : m_dark(dark), m_light(light) {}
    SchemeColor(PaletteRole role);

    // White at one opacity in the dark scheme, black at another in the light scheme.
    static SchemeColor tint(qreal whiteOpacity, qreal blackOpacity);
    // The hairline tint of outlines: white 0.14 / black 0.16.
    static SchemeColor hairline() { return tint(0.14, 0.16); }

    QColor resolve(ColorScheme scheme) const
    {
        return scheme == ColorScheme::dark ? m_dark : m_light;
    }

    friend bool operator==(const SchemeColor &, const SchemeColor &) = default;

private:
    QColor m_dark;
    QColor m_light;
};
