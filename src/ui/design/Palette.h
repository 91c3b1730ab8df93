// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <QColor>

// The named colours every screen draws with: warm neutrals and one orange-red accent.
enum class PaletteRole { ink, paper, inkSecondary, inkMuted, rule, accent };

// The role's value in the scheme; always opaque.
QColor paletteColor(PaletteRole role, ColorScheme scheme);
