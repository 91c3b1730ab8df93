// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FadowApp.h"

#include "browsers/BrowserURLReader.h"
#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "engine/PauseSchedule.h"
#include "model/AppSettings.h"
#include "platform/Workspace.h"

namespace {
// Creates the long-lived objects of the program, owns them and publishes two of them through
// static getters. Later objects hold references to earlier ones, so the order of construction
// matters, and the members are declared so that they are destroyed in reverse. The pointers here
// own nothing and are null before construction and from the start of destruction.
AppSettings *sharedSettingsInstance = nullptr;
ColorFilterController *sharedControllerInstance = nullptr;
} // namespace

FadowApp::FadowApp(PlatformServices platform, std::unique_ptr<DefaultsStore> store)
    : m_workspace(std::move(platform.workspace))
{
    m_settings = std::make_unique<AppSettings>(std::move(store));
    m_reader = std::make_unique<BrowserURLReader>(std::move(platform.frontTabBackend));
    m_browsers = std::make_unique<BrowserWatcher>(*m_settings, *m_reader, *m_workspace);
    // The filter's callback keeps this raw pointer; m_settings is declared before m_filter and
    // therefore outlives it.
    AppSettings *appSettings = m_settings.get();
    m_filter = std::make_unique<SystemColorFilter>(
        [appSettings, choose = std::move(platform.displayFilter)] {
            // Without a chooser from the platform, the filter gets a default-constructed choice.
            return choose ? choose(appSettings->defaults()) : DisplayFilterChoice();
        });
    // Before the controller, which then finds a pause that ran out already ended.
    m_pause = std::make_unique<PauseSchedule>(*m_settings);
    m_controller =
        std::make_unique<ColorFilterController>(*m_settings, *m_browsers, *m_workspace, *m_filter);
    // Published last, once all the objects exist.
    sharedSettingsInstance = m_settings.get();
    sharedControllerInstance = m_controller.get();
}

FadowApp::~FadowApp()
{
    // Cleared before the members are destroyed, so a late caller such as the delegate's exit
    // handler finds null instead of a dying object.
    sharedSettingsInstance = nullptr;
    sharedControllerInstance = nullptr;
}

AppSettings *FadowApp::sharedSettings()
{
    return sharedSettingsInstance;
}

ColorFilterController *FadowApp::sharedController()
{
    return sharedControllerInstance;
}
