// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

class QWidget;

// The colour scheme a widget draws with: the nearest override among the widget and its
// ancestors, else the application's scheme. Views ask on every paint, so changing a scheme
// repaints them, and gives every window the palette of its scheme for Qt's own controls.

ColorScheme colorSchemeOf(const QWidget *widget);

// Fixes the scheme of a widget and everything inside it, whatever the application's scheme
// is, and recolours them.
void overrideColorScheme(QWidget *widget, ColorScheme scheme);

ColorScheme applicationColorScheme();
// Sets the application's scheme and recolours every window, open or yet to come.
void setApplicationColorScheme(ColorScheme scheme);
