// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"

#include "app/FadowApp.h"
#include "app/MainWindow.h"
#include "app/TrayItem.h"
#include "app/WindowSet.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "platform/TrayHost.h"

#include <cstdlib>
#include <QApplication>
#include <QSystemTrayIcon>

namespace {
AppDelegate *runningDelegate = nullptr;
}

AppDelegate::AppDelegate(WindowSet &windows, QObject *parent) : QObject(parent), m_windows(windows)
{
    // The icons live in a static library, whose resources are only linked in when asked for.
    Q_INIT_RESOURCE(app);
    QApplication::setQuitOnLastWindowClosed(false);
    // Every way of ending the event loop passes here: the Quit command, termination
    // signals and the end of the desktop session.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationShouldTerminate);
    // Qt ends the process with exit() when the display connection breaks, without leaving
    // its event loop; the filter is switched off on that way out too (the GSettings and D-Bus
    // filters still work without a display).
    runningDelegate = this;
    static const bool registered = [] {
        std::atexit([] {
            if (runningDelegate)
                runningDelegate->applicationShouldTerminate();
        });
        return true;
    }();
    Q_UNUSED(registered);
    connect(&m_windows.mainWindow(), &MainWindow::visibilityChanged, this,
            &AppDelegate::applyVisibility);
    if (TrayHost *tray = m_windows.context().tray)
        connect(tray, &TrayHost::availabilityChanged, this, &AppDelegate::applyTaskbarPresence);
}

AppDelegate::~AppDelegate()
{
    if (runningDelegate == this)
        runningDelegate = nullptr;
}

void AppDelegate::applicationWillFinishLaunching()
{
    applyTaskbarPresence();
}

void AppDelegate::applicationDidFinishLaunching()
{
    const AppSettings *settings = FadowApp::sharedSettings();
    if (!settings || settings->visibility() != AppVisibility::dockOnly)
        installStatusItem();
}

void AppDelegate::applyVisibility(AppVisibility visibility)
{
    switch (visibility) {
    case AppVisibility::menuBarOnly:
        m_windows.setListedInTaskbar(!trayAvailable());
        if (!m_statusItem)
            installStatusItem();
        break;
    case AppVisibility::dockOnly:
        m_windows.setListedInTaskbar(true);
        m_statusItem.reset();
        m_windows.activate();
        break;
    case AppVisibility::both:
        m_windows.setListedInTaskbar(true);
        if (!m_statusItem)
            installStatusItem();
        break;
    }
}

void AppDelegate::toggleSettingsWindow()
{
    const QString title = MainWindow::tr("Hushtone");
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() != title)
            continue;
        if (window->isVisible() && window->isActiveWindow())
            window->close();
        else
            m_windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        return;
    }
}

void AppDelegate::installStatusItem()
{
    m_statusItem =
        std::make_unique<TrayItem>(m_windows.context(), [this] { toggleSettingsWindow(); });
}

bool AppDelegate::isTrayItemShown() const
{
    return m_statusItem && m_statusItem->isShown();
}

const QSystemTrayIcon *AppDelegate::trayIcon() const
{
    return m_statusItem ? m_statusItem->icon() : nullptr;
}

bool AppDelegate::trayAvailable() const
{
    TrayHost *tray = m_windows.context().tray;
    return !tray || tray->isAvailable();
}

// Also run when a tray appears or goes away: "Tray only" leaves the taskbar only while a tray
// shows the program.
void AppDelegate::applyTaskbarPresence()
{
    const AppSettings *settings = FadowApp::sharedSettings();
    const bool trayOnly = settings && settings->visibility() == AppVisibility::menuBarOnly;
    m_windows.setListedInTaskbar(!trayOnly || !trayAvailable());
}

void AppDelegate::applicationShouldTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    if (ColorFilterController *controller = FadowApp::sharedController())
        controller->quitStep();
}
