#include "app/AppDelegate.h"

#include "app/FadowApp.h"
#include "app/MainWindow.h"
#include "app/WindowSet.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"

#include <cstdlib>
#include <QApplication>
#include <QSystemTrayIcon>

namespace {
AppDelegate *runningDelegate = nullptr;
}

AppDelegate::AppDelegate(WindowSet &windowSet, QObject *parent)
    : QObject(parent), windows(windowSet)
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
    connect(&windows.mainWindow(), &MainWindow::visibilityChanged, this,
            &AppDelegate::applyVisibility);
}

AppDelegate::~AppDelegate()
{
    if (runningDelegate == this)
        runningDelegate = nullptr;
}

void AppDelegate::applicationWillFinishLaunching()
{
    const AppSettings *settings = FadowApp::sharedSettings();
    windows.setListedInTaskbar(!settings || settings->visibility() != AppVisibility::menuBarOnly);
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
        windows.setListedInTaskbar(false);
        if (!statusItem)
            installStatusItem();
        break;
    case AppVisibility::dockOnly:
        windows.setListedInTaskbar(true);
        statusItem.reset();
        windows.activate();
        break;
    case AppVisibility::both:
        windows.setListedInTaskbar(true);
        if (!statusItem)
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
            windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        return;
    }
}

void AppDelegate::installStatusItem()
{
    statusItem = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/app/drop.svg")));
    statusItem->setToolTip(tr("Hushtone"));
    connect(statusItem.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    toggleSettingsWindow();
            });
    connect(statusItem.get(), &QSystemTrayIcon::messageClicked, this, [this] {
        if (notificationClicked)
            notificationClicked();
    });
    statusItem->show();
}

bool AppDelegate::showNotification(const QString &title, const QString &message)
{
    if (!statusItem || !QSystemTrayIcon::supportsMessages())
        return false;
    statusItem->showMessage(title, message);
    return true;
}

void AppDelegate::setNotificationClickHandler(std::function<void()> handler)
{
    notificationClicked = std::move(handler);
}

void AppDelegate::applicationShouldTerminate()
{
    if (terminated)
        return;
    terminated = true;
    if (ColorFilterController *controller = FadowApp::sharedController())
        controller->quitStep();
}
