// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>

// What a top-level window says about the application behind it. X11 windows fill the
// property fields; Wayland routes fill what their compositor or shell tells.
struct WindowFacts {
    // The id the compositor or the desktop's shell knows the window's application by
    // (a Wayland app id, GNOME Shell's or KWin's desktop-file name).
    QString shellAppId;
    // _GTK_APPLICATION_ID
    QString gtkApplicationId;
    // _KDE_NET_WM_DESKTOP_FILE
    QString kdeDesktopFile;
    // The two halves of WM_CLASS.
    QString wmInstance;
    QString wmClass;
    // _NET_WM_PID, only when the window's client runs on this machine.
    std::optional<qint64> pid;
};
