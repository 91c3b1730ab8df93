// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/SystemColorFilter.h"

#include <memory>

class AppSettings;
class BrowserURLReader;
class BrowserWatcher;
class ColorFilterController;
class DefaultsStore;
class FrontTabBackend;
class PauseSchedule;
class Workspace;

// The desktop services the program runs on; the real ones in the program, fakes in tests.
struct PlatformServices {
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<FrontTabBackend> frontTabBackend;
    // Chooses the grayscale filter; given the settings store for what a filter must keep.
    std::function<DisplayFilterChoice(DefaultsStore &)> displayFilter;
};

// "Fadow" is the program's own word for taking the colour out of the screen (fading it into
// shadow): "Fadow only listed apps" is the label of the mode that grays only the listed
// applications and websites, and the Fadow* types (this one, FadowButton, FadowToggle) carry
// the word from there. The product is called Hushtone; the word stays in type names and in
// stored ids such as "fadow-help".
//
// The long-lived model objects, created once in a fixed order (settings, browser watcher,
// pause schedule, controller) before any window exists, and published for the delegate.
class FadowApp {
public:
    FadowApp(PlatformServices platform, std::unique_ptr<DefaultsStore> store);
    ~FadowApp();

    FadowApp(const FadowApp &) = delete;
    FadowApp &operator=(const FadowApp &) = delete;

    AppSettings &settings() { return *m_settings; }
    BrowserWatcher &browsers() { return *m_browsers; }
    ColorFilterController &controller() { return *m_controller; }
    PauseSchedule &pause() { return *m_pause; }
    Workspace &workspace() { return *m_workspace; }
    // The filter switch itself, for the way out when the GUI thread is stuck.
    SystemColorFilter &colorFilter() { return *m_filter; }

    // The one settings store and the one controller of this process, or null outside a run.
    static AppSettings *sharedSettings();
    static ColorFilterController *sharedController();

private:
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<BrowserURLReader> m_reader;
    std::unique_ptr<BrowserWatcher> m_browsers;
    std::unique_ptr<SystemColorFilter> m_filter;
    std::unique_ptr<PauseSchedule> m_pause;
    std::unique_ptr<ColorFilterController> m_controller;
};
