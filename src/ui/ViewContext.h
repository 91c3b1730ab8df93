// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QString>

class AppSettings;
class BrowserWatcher;
class ColorFilterController;
class LoginStart;
class PauseSchedule;
class TrayHost;
class Workspace;

// What every screen is given: the model objects it shows and the way to open the program's
// windows ("fadow-settings", "fadow-help").
struct ViewContext {
    AppSettings &settings;
    BrowserWatcher &browsers;
    ColorFilterController &controller;
    Workspace &workspace;
    std::function<void(const QString &identifier)> openWindow;
    // The desktop's tray and its start at login; none where a screen is shown on its own.
    TrayHost *tray = nullptr;
    LoginStart *loginStart = nullptr;
    // Starts and ends pauses; none where a screen is shown on its own.
    PauseSchedule *pause = nullptr;
};
