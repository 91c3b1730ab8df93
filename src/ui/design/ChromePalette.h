// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <QPalette>

// The palette Qt's own controls draw with (the menu bar and menus, scroll bars, the app
// chooser's list, tooltips, dialogs), made from the design's colours so that they follow
// the scheme with everything else. All colours are opaque: styles blend poorly with alpha.
QPalette chromePalette(ColorScheme scheme);
