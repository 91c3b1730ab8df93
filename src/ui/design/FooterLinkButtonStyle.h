// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <QColor>
#include <QRectF>

class QFont;
class QPainter;

// The quiet text links of the main window's footer: ink at rest, accent while hovered.
class FooterLinkButtonStyle {
public:
    static constexpr qreal pressedOpacity = 0.6;
    static constexpr int hoverDurationMs = 100;

    // hover runs from 0 (at rest) to 1 (hovered) while the change animates.
    static QColor foreground(ColorScheme scheme, qreal hover);

    struct State {
        ColorScheme scheme = ColorScheme::light;
        qreal hover = 0;
        bool pressed = false;
    };
    static void paint(QPainter &painter, const QRectF &bounds, const QString &label,
                      const QFont &font, const State &state);
};
