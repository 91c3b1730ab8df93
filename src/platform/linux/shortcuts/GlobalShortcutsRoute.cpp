// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/shortcuts/GlobalShortcutsRoute.h"

#include "platform/GlobalShortcutsLookup.h"
#include "platform/linux/session/DisplaySession.h"
#include "platform/linux/shortcuts/KGlobalAccelShortcuts.h"
#include "platform/linux/shortcuts/PortalGlobalShortcuts.h"
#include "platform/linux/shortcuts/ShortcutsLog.h"
#include "platform/linux/shortcuts/X11KeyGrab.h"

namespace {

// Finds a provider of keyboard shortcuts through a chain of callbacks and hands it to the lookup.
// Each callback either settles the lookup with what it got or starts the next attempt, and this
// function ends the chain, so every path settles once. The lookup is also the context of both
// asynchronous calls, which is why the callbacks may hold it by reference.
void settleWithoutAService(GlobalShortcutsLookup &lookup, DefaultsStore &store)
{
    // On Wayland a grab on Xwayland's root would only see keys pressed in X11 windows.
    if (currentDisplaySession() == DisplaySession::x11) {
        if (std::unique_ptr<X11KeyGrab> grab = X11KeyGrab::open(store)) {
            qCInfo(lcShortcuts, "Keyboard shortcuts through a key grab on the X server");
            lookup.settle(std::move(grab));
            return;
        }
    }
    qCInfo(lcShortcuts, "No way to keyboard shortcuts on this desktop");
    // Null tells the lookup that the search has ended without a provider.
    lookup.settle(nullptr);
}

} // namespace

void lookUpGlobalShortcuts(GlobalShortcutsLookup &lookup, DefaultsStore &store,
                           const QDBusConnection &bus)
{
    // The callback can run after this function has returned, so it holds its own copy of the bus
    // connection; the store is held by reference and must still exist then.
    PortalGlobalShortcuts::open(
        bus, &lookup, [&lookup, &store, bus](std::unique_ptr<PortalGlobalShortcuts> portal) {
            if (portal) {
                qCInfo(lcShortcuts, "Keyboard shortcuts through the desktop portal");
                lookup.settle(std::move(portal));
                return;
            }
            KGlobalAccelShortcuts::open(
                bus, &lookup, [&lookup, &store](std::unique_ptr<KGlobalAccelShortcuts> kde) {
                    if (kde) {
                        qCInfo(lcShortcuts,
                               "Keyboard shortcuts through KDE's global shortcut service");
                        lookup.settle(std::move(kde));
                        return;
                    }
                    settleWithoutAService(lookup, store);
                });
        });
}
