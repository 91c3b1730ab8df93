// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/shortcuts/GlobalShortcutsRoute.h"

#include "platform/linux/session/DisplaySession.h"
#include "platform/linux/shortcuts/KGlobalAccelShortcuts.h"
#include "platform/linux/shortcuts/PortalGlobalShortcuts.h"
#include "platform/linux/shortcuts/ShortcutsLog.h"
#include "platform/linux/shortcuts/X11KeyGrab.h"

std::unique_ptr<GlobalShortcuts> resolveGlobalShortcuts(DefaultsStore &store,
                                                        const QDBusConnection &bus)
{
    if (std::unique_ptr<PortalGlobalShortcuts> portal = PortalGlobalShortcuts::open(bus)) {
        qCInfo(lcShortcuts, "Keyboard shortcuts through the desktop portal");
        return portal;
    }
    if (std::unique_ptr<KGlobalAccelShortcuts> kde = KGlobalAccelShortcuts::open(bus)) {
        qCInfo(lcShortcuts, "Keyboard shortcuts through KDE's global shortcut service");
        return kde;
    }
    // On Wayland a grab on Xwayland's root would only see keys pressed in X11 windows.
    if (currentDisplaySession() == DisplaySession::x11) {
        if (std::unique_ptr<X11KeyGrab> grab = X11KeyGrab::open(store)) {
            qCInfo(lcShortcuts, "Keyboard shortcuts through a key grab on the X server");
            return grab;
        }
    }
    qCInfo(lcShortcuts, "No way to keyboard shortcuts on this desktop");
    return nullptr;
}
