// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The two faces of the design, pinned so that what is drawn does not depend on which other
// fonts happen to be installed. Sizes are in device-independent pixels (the design's points).
namespace DesignFonts {

inline constexpr char proportionalFamily[] = "Inter";
inline constexpr char monospacedFamily[] = "DejaVu Sans Mono";

QFont proportional(int pixelSize, QFont::Weight weight, qreal tracking = 0);
QFont monospaced(int pixelSize, QFont::Weight weight, qreal tracking = 0);

} // namespace DesignFonts
