// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The icon of the program's windows, as taskbars and window switchers show it: the program's
// SVG icon drawn by the build at the sizes desktops ask for. Giving it to a window draws no
// SVG, loads no icon engine plugin and decodes no image file, and the icon holds no pictures
// of its own: each is unpacked from the program's resources when asked for.
QIcon windowIcon();
