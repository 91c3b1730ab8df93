// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWidget;

// The room a top-level window's own area has on the screen it is on: the screen's available
// area (without panels and docks) less the frame the window manager draws, once that is known.
QSize screenRoom(const QWidget &window);

// Gives a top-level window the wanted minimum size where the screen has room for it and the
// screen's room where it has not, and shrinks a window that has become larger than the room.
void fitMinimumToScreen(QWidget &window, QSize wantedMinimum);
