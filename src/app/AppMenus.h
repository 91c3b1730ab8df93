// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppSettings;
class GlobalShortcutsLookup;
class LoginStart;
class PauseSchedule;
class QMenuBar;
class Updater;
class WindowSet;
class Workspace;

// The application menu ("Check for Updates…", "Start at Login" where the desktop has a way to
// start programs at login, the pauses, "Keyboard Shortcut…" where the program runs with its
// pauses, Quit) and the Help menu of the main window. The shortcuts are asked for when the
// dialog opens, as the desktop's shortcut service is found after the menus are made; without
// a lookup the shortcut dialog shows the commands to bind in the desktop's own settings.
void installAppMenus(QMenuBar &menuBar, AppSettings &settings, WindowSet &windows,
                     Workspace &workspace, Updater &updater, LoginStart *loginStart = nullptr,
                     PauseSchedule *pause = nullptr, GlobalShortcutsLookup *shortcuts = nullptr);
