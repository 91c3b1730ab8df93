// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppSettings;
class LoginStart;
class PauseSchedule;
class QMenuBar;
class Updater;
class WindowSet;
class Workspace;

// The application menu ("Check for Updates…", "Start at Login" where the desktop has a way to
// start programs at login, the pauses, Quit) and the Help menu of the main window.
void installAppMenus(QMenuBar &menuBar, AppSettings &settings, WindowSet &windows,
                     Workspace &workspace, Updater &updater, LoginStart *loginStart = nullptr,
                     PauseSchedule *pause = nullptr);
