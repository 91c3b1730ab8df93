// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEasingCurve>

// How a look eases from one state to the other. Every animated change in the program takes
// one of the motions below, so that what moves alike is timed alike.
struct Motion {
    int durationMs;
    QEasingCurve::Type curve;
};

namespace motion {

// A button's fill and a tile's or chip's remove control, following the pointer.
inline constexpr Motion hover{120, QEasingCurve::OutQuad};
// The footer's links turning accent under the pointer: a touch quicker than buttons.
inline constexpr Motion footerLinkHover{100, QEasingCurve::OutQuad};
// Something turning gray or back to colour: tiles, chips and the mode illustration.
inline constexpr Motion fadow{280, QEasingCurve::InOutQuad};
// The switch's knob and track.
inline constexpr Motion toggleSlide{180, QEasingCurve::InOutQuad};
// The first-run flow's progress dashes.
inline constexpr Motion progressDash{200, QEasingCurve::InOutQuad};

} // namespace motion
