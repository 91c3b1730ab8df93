// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <optional>
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRectF>

class QPainter;

// The look of every button of the program in one of five variants ("fadow": the program's
// word for graying, see FadowApp.h). It draws a label and its background from the button's
// state; the button keeps the state.
class FadowButtonStyle {
public:
    enum class Variant { ghost, primary, fadow, fadowInverse, link };

    static constexpr qreal pressedOpacity = 0.85;
    static constexpr qreal pressedOffset = 0.5;
    static constexpr qreal cornerRadius = 7;
    static constexpr qreal borderWidth = 0.5;

    explicit FadowButtonStyle(Variant variant) : m_variant(variant) {}

    Variant variant() const { return m_variant; }

    // How wide the label is drawn; a leading full-width plus counts as the drawn sign.
    static qreal labelWidth(const QString &label, const QFont &font);
    // 13 medium.
    static QFont defaultFont();
    QColor foreground(ColorScheme scheme) const;
    // None for the link variant, which has no background. hover runs from 0 (at rest) to 1
    // (hovered) while the change animates.
    std::optional<QColor> fill(ColorScheme scheme, qreal hover) const;
    std::optional<QColor> border(ColorScheme scheme) const;
    // Around the label; none for the link variant.
    QMargins padding() const;

    struct State {
        ColorScheme scheme = ColorScheme::light;
        qreal hover = 0;
        bool pressed = false;
    };
    // Draws the background filling the bounds and the label centred in them.
    void paint(QPainter &painter, const QRectF &bounds, const QString &label, const QFont &font,
               const State &state) const;

private:
    Variant m_variant;
};
