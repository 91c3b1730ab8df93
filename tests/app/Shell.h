// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "app/FadowApp.h"
#include "app/MainWindow.h"
#include "app/WindowSet.h"
#include "model/AppSettings.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"
#include "support/FakeUpdateFramework.h"
#include "support/FakeWorkspace.h"
#include "update/Updater.h"

#include <QMenu>
#include <QMenuBar>

// The program's objects over fakes of the desktop, and the windows, menus and delegate on
// top, launched as the program launches them. The tray and start at login are the test's.
struct ShellDesktop {
    // Both pointers are handed on as they are, tray to the windows and loginStart to the windows
    // and menus. Left null, they describe a desktop with neither.
    TrayHost *tray = nullptr;
    LoginStart *loginStart = nullptr;
    // What the session's search for a filter finds; the fake filter where empty.
    std::function<DisplayFilterChoice()> displayFilter = {};
};

// The order of the members is the order of construction: filterState comes before app because
// platform() copies it into the filter's factory, updates before updater so that its null
// initialiser runs first, and windows before delegate, which takes it.
struct Shell {
    explicit Shell(const QString &iniPath, AppVisibility visibility = AppVisibility::both,
                   const std::optional<QString> &front = std::nullopt, ShellDesktop desktop = {})
        : filterState(std::make_shared<FakeDisplayFilterState>()),
          app(platform(front, desktop.displayFilter), prepared(iniPath, visibility)),
          windows(ViewContext{app.settings(),
                              app.browsers(),
                              app.controller(),
                              app.workspace(),
                              {},
                              desktop.tray,
                              desktop.loginStart,
                              &app.pause()}),
          updater(FakeUpdateFramework::updaterWith(updates)), delegate(windows)
    {
        installAppMenus(*windows.mainWindow().menuBar(), app.settings(), windows, app.workspace(),
                        updater, desktop.loginStart, &app.pause());
        delegate.applicationWillFinishLaunching();
        // The main window opens between the two delegate calls, so the second one already finds it
        // open.
        windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        delegate.applicationDidFinishLaunching();
    }

    PlatformServices platform(const std::optional<QString> &front,
                              std::function<DisplayFilterChoice()> search)
    {
        auto workspace = std::make_unique<FakeWorkspace>();
        if (front) {
            // The front application is also entered as running under its id, with the same process
            // id 42, so both lookups agree.
            workspace->front = RunningApplication{front, 42};
            workspace->running.insert(*front, {*workspace->front});
        }
        PlatformServices services;
        services.workspace = std::move(workspace);
        services.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
        // The factory holds its own copy of the shared state and of the search, not a pointer to
        // this Shell, so it can be called again later. An empty std::function counts as false and
        // selects the fake filter.
        services.displayFilter = [state = filterState,
                                  search = std::move(search)](DefaultsStore &) {
            return search ? search()
                          : DisplayFilterChoice(std::make_unique<FakeDisplayFilter>(state));
        };
        return services;
    }

    // Writes the settings a launched program should find: onboarding done, the given visibility
    // and one website, example.com.
    static std::unique_ptr<DefaultsStore> prepared(const QString &iniPath, AppVisibility visibility)
    {
        {
            // The inner block destroys these settings and their store before a second store opens
            // the same file.
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
            settings.setHasCompletedOnboarding(true);
            settings.setVisibility(visibility);
            settings.setWebsiteHosts({QStringLiteral("example.com")});
        }
        return std::make_unique<DefaultsStore>(iniPath);
    }

    // Finds an action by its exact text in the menus of the bar, without going into submenus, and
    // returns the first match or null. Every entry of the bar has to carry a menu.
    QAction *menuAction(const QString &text)
    {
        for (QAction *menu : windows.mainWindow().menuBar()->actions()) {
            for (QAction *action : menu->menu()->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }

    // Shared with the fake filter, so a test can change how the filter behaves, for example
    // through ignoresWrites, after the program has taken it over.
    std::shared_ptr<FakeDisplayFilterState> filterState;
    FadowApp app;
    WindowSet windows;
    FakeUpdateFramework *updates = nullptr;
    Updater updater;
    AppDelegate delegate;
};
