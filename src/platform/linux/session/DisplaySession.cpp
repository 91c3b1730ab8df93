// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/DisplaySession.h"

#include <QtGlobal>

// Maps three environment values to a session kind, kept apart from reading the environment so that
// it depends on its arguments alone.
DisplaySession displaySessionFrom(const QString &sessionType, const QString &waylandDisplay,
                                  const QString &x11Display)
{
    const QString type = sessionType.trimmed().toLower();
    // Checked before DISPLAY, which Xwayland sets in Wayland sessions too.
    if (type == QLatin1String("wayland"))
        return DisplaySession::wayland;
    // A session named x11 without a display is none, even if a Wayland display is set.
    if (type == QLatin1String("x11"))
        return x11Display.isEmpty() ? DisplaySession::none : DisplaySession::x11;
    // Unset or "tty" (startx, ssh -X, a nested server): the display variables tell.
    if (!waylandDisplay.isEmpty())
        return DisplaySession::wayland;
    if (!x11Display.isEmpty())
        return DisplaySession::x11;
    return DisplaySession::none;
}

DisplaySession currentDisplaySession()
{
    return displaySessionFrom(qEnvironmentVariable("XDG_SESSION_TYPE"),
                              qEnvironmentVariable("WAYLAND_DISPLAY"),
                              qEnvironmentVariable("DISPLAY"));
}
