// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ChromePalette.h"

#include "ui/design/Palette.h"

namespace {

// Builds a QPalette for one colour scheme by blending a few design colours. mix() goes channel by
// channel from one colour to the other, so 0 keeps the first, 1 gives the second, and a channel at
// 0.5 mixed 0.6 towards white becomes 0.8. It drops alpha, which makes its result opaque.
// chromePalette() first fills the groups alike, then overrides single roles.
QColor mix(const QColor &from, const QColor &to, float amount)
{
    const auto channel = [amount](float a, float b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

} // namespace

QPalette chromePalette(ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    const QColor paper = paletteColor(PaletteRole::paper, scheme);
    const QColor ink = paletteColor(PaletteRole::ink, scheme);
    const QColor muted = paletteColor(PaletteRole::inkMuted, scheme);
    const QColor accent = paletteColor(PaletteRole::accent, scheme);
    // Surfaces sit a little apart from the window: lighter than paper in both schemes, as
    // the design's white tints do in the dark one.
    const QColor base = dark ? mix(paper, Qt::white, 0.05f) : mix(paper, Qt::white, 0.6f);
    const QColor button = dark ? mix(paper, ink, 0.2f) : mix(paper, ink, 0.07f);
    const QColor toolTip = dark ? mix(paper, ink, 0.16f) : mix(paper, Qt::white, 0.8f);

    // The arguments are window text, button, light, dark, mid, text, bright text, base and window.
    // Dividing the button's brightness by 1.6 for dark and 1.25 for mid keeps mid between the two.
    QPalette palette(ink, button, button.lighter(140), button.darker(160), button.darker(125), ink,
                     Qt::white, base, paper);
    palette.setColor(QPalette::AlternateBase, mix(base, ink, 0.04f));
    palette.setColor(QPalette::ToolTipBase, toolTip);
    palette.setColor(QPalette::ToolTipText, ink);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    palette.setColor(QPalette::Disabled, QPalette::Base, paper);
    // Must follow the Highlight set above without a group, which writes the disabled group too and
    // would overwrite this.
    palette.setColor(QPalette::Disabled, QPalette::Highlight,
                     paletteColor(PaletteRole::rule, scheme));
    return palette;
}
