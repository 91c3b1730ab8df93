// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/FadowApp.h"
#include "model/AppSettings.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/TestWindowManager.h"
#include "support/CountingDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"

#include <memory>
#include <optional>

// The program's pieces in this process with the real X11 tracking and the real filter
// backend, whose switches are counted: one listed application and one other, each with a
// window of the test's own window manager.
class ListedAppRun {
public:
    ListedAppRun(const QString &iniPath, const QString &listedApp, const QString &otherApp)
    {
        {
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
            settings.setHasCompletedOnboarding(true);
            settings.setAppBundleIds({listedApp});
        }
        PlatformServices platform;
        platform.workspace = std::make_unique<LinuxWorkspace>();
        platform.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
        platform.displayFilter =
            [this](DefaultsStore &store) -> std::unique_ptr<DisplayFilterBackend> {
            auto wrapper =
                std::make_unique<CountingDisplayFilter>(resolveDisplayFilterBackend(store));
            m_counting = wrapper.get();
            return wrapper;
        };
        m_app = std::make_unique<FadowApp>(std::move(platform),
                                           std::make_unique<DefaultsStore>(iniPath));
        m_windowManager.emplace();
        m_listed = m_windowManager->createWindow({.gtkApplicationId = listedApp.toUtf8()});
        m_other = m_windowManager->createWindow({.gtkApplicationId = otherApp.toUtf8()});
        m_windowManager->setClientList({m_listed, m_other});
    }

    void activateListed() { m_windowManager->activate({m_listed}); }
    void activateOther() { m_windowManager->activate({m_other}); }
    FadowApp &program() { return *m_app; }
    // Null until the program has resolved its filter backend.
    const CountingDisplayFilter *filter() const { return m_counting; }

private:
    CountingDisplayFilter *m_counting = nullptr;
    std::unique_ptr<FadowApp> m_app;
    // Goes before the program, as a window manager that quits first would.
    std::optional<TestWindowManager> m_windowManager;
    xcb_window_t m_listed = 0;
    xcb_window_t m_other = 0;
};
