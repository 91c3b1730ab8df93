// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FadowButtonStyle.h"

#include "ui/design/DesignFonts.h"
#include "ui/design/Palette.h"
#include "ui/design/SchemeColor.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// The add buttons lead with a full-width plus that the design fonts lack; asking the font
// for it would map a whole CJK fallback font for one glyph, so it is drawn as strokes.
constexpr char16_t addSign = u'\uFF0B';

// Only the first character counts; labelWidth and paint then give the font the rest, label.mid(1).
bool leadsWithAddSign(const QString &label)
{
    return label.startsWith(QChar(addSign));
}

// The drawn sign's arms are as long as a capital is tall, with a little room either side.
qreal addSignAdvance(const QFontMetricsF &metrics)
{
    // A capital 10 tall gives an advance of 14: arms of 10 with 2 of room on each side.
    return metrics.capHeight() * 1.4;
}

// Strokes two crossing lines in the middle of the sign's advance. The centre lies half an arm
// above the baseline, so the sign reaches from the baseline to the top of the capitals.
void drawAddSign(QPainter &painter, const QPointF &baselineStart, const QFontMetricsF &metrics,
                 const QColor &color)
{
    const qreal arm = metrics.capHeight();
    const QPointF centre(baselineStart.x() + addSignAdvance(metrics) / 2,
                         baselineStart.y() - arm / 2);
    QPainterPath sign;
    sign.moveTo(centre.x() - arm / 2, centre.y());
    sign.lineTo(centre.x() + arm / 2, centre.y());
    sign.moveTo(centre.x(), centre.y() - arm / 2);
    sign.lineTo(centre.x(), centre.y() + arm / 2);
    // The stroke follows the font's own line width but stays at least 1 wide for small sizes. Flat
    // caps keep the arms at their exact length.
    painter.strokePath(
        sign, QPen(color, std::max(1.0, metrics.lineWidth() * 1.4), Qt::SolidLine, Qt::FlatCap));
}

// Blends each channel in a straight line, alpha included: 0 gives the first colour, 1 the second.
// The amount is not clamped, so it has to stay between 0 and 1.
QColor mixed(const QColor &from, const QColor &to, qreal amount)
{
    const auto mix = [amount](float a, float b) { return float(a + (b - a) * amount); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

// Has to agree with how paint lays out the label, since paint centres sign and text by this sum
// and the button takes its size from it.
qreal FadowButtonStyle::labelWidth(const QString &label, const QFont &font)
{
    const QFontMetricsF metrics(font);
    if (!leadsWithAddSign(label))
        return metrics.horizontalAdvance(label);
    return addSignAdvance(metrics) + metrics.horizontalAdvance(label.mid(1));
}

QFont FadowButtonStyle::defaultFont()
{
    return DesignFonts::proportional(13, QFont::Medium);
}

QColor FadowButtonStyle::foreground(ColorScheme scheme) const
{
    switch (m_variant) {
    case Variant::ghost:
        return paletteColor(PaletteRole::ink, scheme);
    case Variant::primary:
        return paletteColor(PaletteRole::paper, scheme);
    case Variant::fadow:
        return Qt::white;
    case Variant::fadowInverse:
        return paletteColor(PaletteRole::accent, scheme);
    case Variant::link:
        return paletteColor(PaletteRole::inkSecondary, scheme);
    }
    // Reached only with a value outside the enum. Without a default case, compilers can warn when
    // a new variant is not handled.
    return {};
}

// Without a value, paint leaves out the border as well as the background.
std::optional<QColor> FadowButtonStyle::fill(ColorScheme scheme, qreal hover) const
{
    switch (m_variant) {
    case Variant::ghost:
        // The only colour that follows hovering: fainter while the pointer is over it.
        return mixed(SchemeColor::tint(0.07, 0.05).resolve(scheme),
                     SchemeColor::tint(0.04, 0.025).resolve(scheme), hover);
    case Variant::primary:
        return paletteColor(PaletteRole::ink, scheme);
    case Variant::fadow:
        return paletteColor(PaletteRole::accent, scheme);
    case Variant::fadowInverse:
        return QColor(Qt::white);
    case Variant::link:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QColor> FadowButtonStyle::border(ColorScheme scheme) const
{
    switch (m_variant) {
    case Variant::ghost:
        return SchemeColor::hairline().resolve(scheme);
    case Variant::primary:
    case Variant::fadow:
        // To paint this is the same as no border, as it strokes only lines with some alpha.
        return QColor(Qt::transparent);
    case Variant::fadowInverse: {
        QColor accent = paletteColor(PaletteRole::accent, scheme);
        accent.setAlphaF(0.35f);
        return accent;
    }
    case Variant::link:
        return std::nullopt;
    }
    return std::nullopt;
}

QMargins FadowButtonStyle::padding() const
{
    // Used both for the button's size hint and for the label's area in paint, so the two change
    // together.
    return m_variant == Variant::link ? QMargins() : QMargins(14, 7, 14, 7);
}

void FadowButtonStyle::paint(QPainter &painter, const QRectF &bounds, const QString &label,
                             const QFont &font, const State &state) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (state.pressed) {
        // Multiplied, so that an opacity set by the caller still counts: 0.5 becomes 0.425. This
        // and the shift apply to everything drawn below, until restore.
        painter.setOpacity(painter.opacity() * pressedOpacity);
        painter.translate(0, pressedOffset);
    }
    if (const auto background = fill(state.scheme, state.hover)) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
        painter.fillPath(shape, *background);
        const QColor line = border(state.scheme).value_or(Qt::transparent);
        if (line.alpha() > 0) {
            // Drawn inside the edge: the stroke's centre runs half a line width in.
            const qreal inset = borderWidth / 2;
            QPainterPath outline;
            outline.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset),
                                   cornerRadius - inset, cornerRadius - inset);
            painter.strokePath(outline, QPen(line, borderWidth));
        }
    }
    painter.setFont(font);
    painter.setPen(foreground(state.scheme));
    const QRectF area = bounds - padding();
    if (leadsWithAddSign(label)) {
        const QFontMetricsF metrics(font);
        // Sign and text are centred as one group: 14 and 26 wide around a centre of 50, they start
        // at 30.
        const qreal left = area.center().x() - labelWidth(label, font) / 2;
        // The baseline of a line centred in the area, to match the text beside it: height 16 and
        // ascent 12 around a centre of 15 give 19.
        const qreal baseline = area.center().y() - metrics.height() / 2 + metrics.ascent();
        drawAddSign(painter, {left, baseline}, metrics, foreground(state.scheme));
        const qreal textLeft = left + addSignAdvance(metrics);
        // Aligned left, as the group's start already holds the centring.
        painter.drawText(QRectF(textLeft, area.top(), area.right() - textLeft, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.mid(1));
    } else {
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
    painter.restore();
}
