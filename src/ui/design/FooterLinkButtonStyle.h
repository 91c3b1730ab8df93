// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"
#include "ui/design/Glyph.h"

#include <QColor>
#include <QRectF>

class QFont;
class QPainter;

// The quiet links of the main window's footer: ink at rest, accent while hovered, dimmed
// while pressed. A link is a small glyph followed by its label.
class FooterLinkButtonStyle {
public:
    static constexpr qreal pressedOpacity = 0.6;
    static constexpr int glyphSize = 10;
    static constexpr int glyphSpacing = 4;

    // hover runs from 0 (at rest) to 1 (hovered) while the change animates.
    static QColor foreground(ColorScheme scheme, qreal hover);

    struct State {
        ColorScheme scheme = ColorScheme::light;
        qreal hover = 0;
        bool pressed = false;
    };
    // The glyph at the leading edge, the label after it, both centred vertically.
    static void paint(QPainter &painter, const QRectF &bounds, Glyph glyph, const QString &label,
                      const QFont &font, const State &state);
};
