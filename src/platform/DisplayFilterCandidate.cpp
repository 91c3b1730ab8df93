// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayFilterCandidate.h"

// Gives each filter kind its fixed English wording. The switch has no default, so a compiler that
// checks enum switches can point out a new kind without a name; a value outside the enum gives an
// empty string.
QString displayFilterName(DisplayFilterKind kind)
{
    switch (kind) {
    case DisplayFilterKind::gnomeColorEffects:
        return QStringLiteral("GNOME's colour effects");
    case DisplayFilterKind::elementaryMonochrome:
        return QStringLiteral("elementary's monochrome filter");
    case DisplayFilterKind::kwinColorBlindnessCorrection:
        return QStringLiteral("KWin's colour-blindness correction");
    case DisplayFilterKind::hyprlandScreenShader:
        return QStringLiteral("Hyprland's screen shader");
    case DisplayFilterKind::xServerColorMatrix:
        return QStringLiteral("the X server's colour matrix");
    }
    return {};
}
