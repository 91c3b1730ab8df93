// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScreenRoom.h"

#include <QScreen>
#include <QWidget>

// Works out how much of the screen a window's content can fill, then caps both its minimum and its
// current size there.
QSize screenRoom(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Room of 1920x1040 less a 2x30 frame leaves 1918x1010.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    return (screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

void fitMinimumToScreen(QWidget &window, QSize wantedMinimum)
{
    const QSize room = screenRoom(window);
    window.setMinimumSize(wantedMinimum.boundedTo(room));
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));
}
