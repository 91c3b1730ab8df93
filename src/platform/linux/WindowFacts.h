#pragma once

#include <optional>
#include <QString>

// What a top-level X11 window says about the application behind it.
struct WindowFacts {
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
