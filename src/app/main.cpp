// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AccessibilityConsent.h"
#include "app/AfterFirstFrame.h"
#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "app/BackgroundNotice.h"
#include "app/CommandLine.h"
#include "app/FadowApp.h"
#include "app/FailureNotice.h"
#include "app/HushtoneService.h"
#include "app/MainWindow.h"
#include "app/RemoteControl.h"
#include "app/ShellExtensionStartup.h"
#include "app/ShortcutActions.h"
#include "app/SingleInstance.h"
#include "app/SocketCommands.h"
#include "app/TranslationCatalogues.h"
#include "app/WindowIcon.h"
#include "app/WindowSet.h"
#include "BuildConfig.h"
#include "model/AppSettings.h"
#include "platform/GlobalShortcutsLookup.h"
#include "platform/linux/atspi/AtspiFrontTabBackend.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/linux/session/ApplicationLog.h"
#include "platform/linux/session/AutostartEntry.h"
#include "platform/linux/session/BackgroundPortal.h"
#include "platform/linux/session/DesktopNotifications.h"
#include "platform/linux/session/FontconfigWarmUp.h"
#include "platform/linux/session/PortalAutostart.h"
#include "platform/linux/session/SystemLog.h"
#include "platform/linux/session/TrayHostWatcher.h"
#include "platform/linux/session/UnixSignalQuit.h"
#include "platform/linux/shortcuts/GlobalShortcutsRoute.h"
#include "ui/design/ChromeStyle.h"
#include "ui/design/ColorSchemeSource.h"
#include "ui/design/ColorSchemeWatcher.h"
#include "ui/design/FontDatabaseLoader.h"
#include "ui/update/UpdateDialogDriver.h"
#include "update/Updater.h"
#if HUSHTONE_UPDATE_CHECKS
#include "update/AppcastUpdateFramework.h"
#else
#include "update/DisabledUpdateFramework.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QStyle>
#include <QTimer>

namespace {
PlatformServices linuxPlatform()
{
    PlatformServices platform;
    platform.workspace =
        std::make_unique<LinuxWorkspace>(LinuxWorkspace::FrontmostStart::onRequest);
    platform.frontTabBackend = std::make_unique<AtspiFrontTabBackend>(askForAccessibilityConsent);
    platform.displayFilter = chooseDisplayFilter;
    return platform;
}

// Start at login the desktop's own way: its autostart folder, or from a sandbox the portal.
std::unique_ptr<LoginStart> loginStartFor(BackgroundPortal &portal, DefaultsStore &defaults)
{
    if (BackgroundPortal::isSandboxed())
        return std::make_unique<PortalAutostart>(portal, defaults);
    return std::make_unique<AutostartEntry>();
}
} // namespace

int main(int argc, char *argv[])
{
    answerInformationOptions(argc, argv);
    answerRemoteOptions(argc, argv);
    // Under way while Qt connects to the display; the font reader below waits for it.
    const FontconfigWarmUp fontconfig;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hushtone"));
    QApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::version));
    QApplication::setDesktopFileName(QString::fromUtf8(BuildConfig::appId));
    // Over the style the desktop or the user chose (-style, QT_STYLE_OVERRIDE).
    QApplication::setStyle(new ChromeStyle(QApplication::style()->name()));

    const TranslationCatalogues translations;
    QCommandLineParser options;
    describeOptions(options);
    options.process(app);

    installSystemLog();
    SingleInstance instance(SingleInstance::defaultSocketPath(), QDBusConnection::sessionBus());
    if (!instance.claim()) {
        qCInfo(lcApplication, "Hushtone is already running; showing its window");
        return 0;
    }
    const FontDatabaseLoader fonts([&fontconfig] { fontconfig.wait(); });
    UnixSignalQuit signalQuit;

    // The scheme is known before the first window is drawn, and followed live after.
    ColorSchemeSource scheme;
    ColorSchemeWatcher schemeWatcher(scheme);

    FadowApp fadow(linuxPlatform(), std::make_unique<DefaultsStore>());
    qCInfo(lcApplication, "Hushtone %s started; settings in %s", BuildConfig::version,
           qPrintable(fadow.settings().defaults().path()));
    signalQuit.setStuckQuitHandler([&fadow] { fadow.colorFilter().setEnabled(false); });
    auto *service = new HushtoneService(fadow.settings(), fadow.controller(), fadow.browsers(),
                                        fadow.pause(), &instance);
    if (instance.isOnBus())
        service->announceOn(QDBusConnection::sessionBus(), SingleInstance::objectPath());
    instance.setCommands(
        [service](const QByteArray &command) { return answerSocketCommand(*service, command); });
    TrayHostWatcher tray;
    BackgroundPortal portal;
    const std::unique_ptr<LoginStart> loginStart =
        loginStartFor(portal, fadow.settings().defaults());
    WindowSet windows(ViewContext{fadow.settings(),
                                  fadow.browsers(),
                                  fadow.controller(),
                                  fadow.workspace(),
                                  {},
                                  &tray,
                                  loginStart.get(),
                                  &fadow.pause()});
    AppDelegate delegate(windows);
    DesktopNotifications notifications;
    FailureNotice failureNotice(windows.context(), notifications);
    BackgroundNotice backgroundNotice(
        windows.context(), notifications, [&delegate] { return delegate.isTrayItemShown(); },
        &portal);
    // The update windows outlive the updater that drives them.
    UpdateDialogDriver updateWindows([&notifications, &updateWindows](const QString &title,
                                                                      const QString &message) {
        const QString show = QApplication::translate("main", "Show Update");
        return notifications.notify(
            {title, message, {{QStringLiteral("default"), show}, {QStringLiteral("show"), show}}},
            [&updateWindows](const QString &) { updateWindows.showPendingReminder(); });
    });
#if HUSHTONE_UPDATE_CHECKS
    Updater updater([&fadow, &updateWindows](const UpdateDriverDelegate &driverDelegate) {
        AppcastUpdateFramework::Config config;
        config.feed = QUrl(QString::fromUtf8(BuildConfig::updateFeedUrl));
        config.currentVersion = QString::fromUtf8(BuildConfig::version);
        config.openLink = [&fadow](const QUrl &link) { fadow.workspace().openLink(link); };
        return std::make_unique<AppcastUpdateFramework>(config, fadow.settings().defaults(),
                                                        updateWindows, driverDelegate);
    });
#else
    Updater updater(
        [](const UpdateDriverDelegate &) { return std::make_unique<DisabledUpdateFramework>(); });
#endif
    // Looked up once the first window is up, without waiting: the portal or KDE's service may
    // be started for the question.
    GlobalShortcutsLookup shortcuts;
    QObject::connect(&shortcuts, &GlobalShortcutsLookup::settled, &shortcuts,
                     [&fadow](GlobalShortcuts *found) {
                         if (found)
                             followShortcuts(*found, fadow.settings(), fadow.pause());
                     });
    installAppMenus(*windows.mainWindow().menuBar(), fadow.settings(), windows, fadow.workspace(),
                    updater, loginStart.get(), &fadow.pause(), &shortcuts);
    const QString mainWindow = QString::fromLatin1(MainWindow::identifier);
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate,
                     [&windows, &mainWindow](const QString &activationToken) {
                         // Qt's Wayland window hands this token to the compositor when it
                         // asks to come to the front.
                         if (!activationToken.isEmpty())
                             qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
                         windows.openWindow(mainWindow);
                     });

    delegate.applicationWillFinishLaunching();
    // Given once the main window has its native window: Qt converts an icon's every size for the
    // X server both when it makes a window and when the window takes the icon, and an icon
    // given later reaches each window once.
    QApplication::setWindowIcon(windowIcon());
    // The first-run flow is never skipped: nothing switches until it is done.
    if (options.isSet(QStringLiteral("background")) && fadow.settings().hasCompletedOnboarding()) {
        qCInfo(lcApplication, "Started in the background, without a window");
        QTimer::singleShot(0, &windows.mainWindow(),
                           [&windows] { windows.releaseMemoryWhileHidden(); });
    } else {
        windows.openWindow(mainWindow);
    }
    delegate.applicationDidFinishLaunching();

    // Finding the desktop's filter asks the session bus and loads GIO's settings backend: a
    // few milliseconds that would otherwise fall on the first switch, and that the first
    // window does not wait for.
    AfterFirstFrame::run(&windows.mainWindow(), [&fadow] { fadow.colorFilter().prepare(); });
    // Naming the portal for its announcements waits for the bus; what it announced meanwhile
    // is asked for again.
    AfterFirstFrame::run(&windows.mainWindow(),
                         [&schemeWatcher] { schemeWatcher.followChanges(); });

    // The route to the frontmost application may wait for GNOME Shell or KWin to answer, on
    // GNOME the program's own shell extension is set up after it, and the desktop's shortcut
    // service is asked for: all once the first window is on screen.
    AfterFirstFrame::run(&windows.mainWindow(), [&fadow, &notifications, &shortcuts] {
        if (auto *workspace = qobject_cast<LinuxWorkspace *>(&fadow.workspace()))
            workspace->startFollowingFrontmost();
        startShellExtension(fadow, [&notifications] {
            notifications.notify(
                {QApplication::translate("main", "Log out and back in to finish"),
                 QApplication::translate("main",
                                         "GNOME starts Hushtone's extension at your next login. "
                                         "Until then Hushtone can't tell which app is in front."),
                 {}});
        });
        lookUpGlobalShortcuts(shortcuts, fadow.settings().defaults(),
                              QDBusConnection::sessionBus());
    });

    const int status = QApplication::exec();
    signalQuit.quitFinished();
    qCInfo(lcApplication, "Hushtone stopped");
    return status;
}
