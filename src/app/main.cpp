#include "app/AccessibilityConsent.h"
#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "app/CommandLine.h"
#include "app/FadowApp.h"
#include "app/MainWindow.h"
#include "app/ShellExtensionStartup.h"
#include "app/SingleInstance.h"
#include "app/TranslationCatalogues.h"
#include "app/WindowSet.h"
#include "BuildConfig.h"
#include "model/AppSettings.h"
#include "platform/linux/atspi/AtspiFrontTabReader.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/linux/session/SystemLog.h"
#include "platform/linux/session/UnixSignalQuit.h"
#include "ui/design/ColorSchemeSource.h"
#include "ui/design/ColorSchemeWatcher.h"
#include "update/AppcastUpdateFramework.h"
#include "update/UpdateDialogDriver.h"
#include "update/Updater.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcApp, "Application")

PlatformServices linuxPlatform()
{
    PlatformServices platform;
    platform.workspace = std::make_unique<LinuxWorkspace>();
    platform.frontTabReader = std::make_unique<AtspiFrontTabReader>(askForAccessibilityConsent);
    platform.displayFilter = resolveDisplayFilterBackend;
    return platform;
}
} // namespace

int main(int argc, char *argv[])
{
    answerInformationOptions(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hushtone"));
    QApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::version));
    QApplication::setDesktopFileName(QString::fromUtf8(BuildConfig::appId));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/drop.svg")));

    const TranslationCatalogues translations;
    QCommandLineParser options;
    describeOptions(options);
    options.process(app);

    installSystemLog();
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (!instance.claim()) {
        qCInfo(lcApp, "Hushtone is already running; showing its window");
        return 0;
    }
    UnixSignalQuit signalQuit;

    // The scheme is known before the first window is drawn, and followed live after.
    ColorSchemeSource scheme;
    ColorSchemeWatcher schemeWatcher(scheme);

    FadowApp fadow(linuxPlatform(), std::make_unique<DefaultsStore>());
    qCInfo(lcApp, "Hushtone %s started; settings in %s", BuildConfig::version,
           qPrintable(fadow.settings().defaults().path()));
    signalQuit.setStuckQuitHandler([&fadow] { fadow.colorFilter().setEnabled(false); });
    WindowSet windows(
        ViewContext{fadow.settings(), fadow.browsers(), fadow.controller(), fadow.workspace(), {}});
    AppDelegate delegate(windows);
    // The update windows outlive the updater that drives them.
    UpdateDialogDriver updateWindows([&delegate](const QString &title, const QString &message) {
        return delegate.showNotification(title, message);
    });
    delegate.setNotificationClickHandler([&updateWindows] { updateWindows.showPendingReminder(); });
    Updater updater([&fadow, &updateWindows](const UpdateDriverDelegate &driverDelegate) {
        AppcastUpdateFramework::Config config;
        config.feed = QUrl(QString::fromUtf8(BuildConfig::updateFeedUrl));
        config.currentVersion = QString::fromUtf8(BuildConfig::version);
        config.openLink = [&fadow](const QUrl &link) { fadow.workspace().openLink(link); };
        return std::make_unique<AppcastUpdateFramework>(config, fadow.settings().defaults(),
                                                        updateWindows, driverDelegate);
    });
    installAppMenus(*windows.mainWindow().menuBar(), fadow.settings(), windows, fadow.workspace(),
                    updater);
    const QString mainWindow = QString::fromLatin1(MainWindow::identifier);
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate,
                     [&windows, &mainWindow] { windows.openWindow(mainWindow); });

    delegate.applicationWillFinishLaunching();
    windows.openWindow(mainWindow);
    delegate.applicationDidFinishLaunching();

    // On GNOME the program's own shell extension tells the frontmost application.
    startShellExtension(fadow);

    const int status = QApplication::exec();
    signalQuit.quitFinished();
    qCInfo(lcApp, "Hushtone stopped");
    return status;
}
