// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The kind of graphical session the program runs in, as far as it decides what can be
// observed of other applications' windows.
enum class DisplaySession {
    // An X server the program can ask about every client's windows.
    x11,
    // A Wayland compositor: other clients' windows are out of reach, even with Xwayland.
    wayland,
    // No graphical session at all.
    none,
};

// Decides from the session's own variables; XDG_SESSION_TYPE wins when it names a
// graphical session, the display variables decide otherwise.
DisplaySession displaySessionFrom(const QString &sessionType, const QString &waylandDisplay,
                                  const QString &x11Display);

// The same from this process's environment.
DisplaySession currentDisplaySession();
