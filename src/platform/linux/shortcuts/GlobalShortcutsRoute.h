// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>

class DefaultsStore;
class GlobalShortcutsLookup;

// The way to keyboard shortcuts on this desktop, tried in a fixed order, first available wins:
//   1. the desktop portal's GlobalShortcuts, where the portal offers it (KDE Plasma, GNOME 48
//      and later, Hyprland): the desktop binds the keys in its own dialog, also on Wayland;
//   2. KDE's global shortcut service, where it runs (or Plasma would start it) and the portal
//      offers no shortcuts: keys chosen in the program's dialog or in System Settings;
//   3. a key grab of the program's own, in an X11 session: keys chosen in the program's dialog.
// None elsewhere (a Wayland desktop whose portal has no shortcuts): the dialog then says how to
// bind the command line to a key in the desktop's own settings.
// The services are asked without waiting for them (a portal or KDE's service may be started
// for the question) and the lookup is settled once the way is found; each question waits at
// most dbusCallTimeoutMs. The answers still out when the lookup goes are dropped. The store
// outlives the lookup.
void lookUpGlobalShortcuts(GlobalShortcutsLookup &lookup, DefaultsStore &store,
                           const QDBusConnection &bus);
