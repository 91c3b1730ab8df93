// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The icon of the program's windows, as the taskbar and the window switcher show it: the
// program's SVG icon drawn at build time at the sizes desktops ask for, so that a window
// carries it without an SVG being drawn or Qt's SVG icon engine loaded before it maps.
QIcon windowIcon();
