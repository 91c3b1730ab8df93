// SPDX-License-Identifier: GPL-3.0-or-later
// What the user sees, in pixels: a real GNOME Shell, headless and rendering in software, with
// Hushtone's extension installed and enabled by the program as a user would, the real
// workspace following it and the real GNOME filter. Screenshots through the shell's own
// org.gnome.Shell.Screenshot (open to the test in the shell's unsafe mode) measure the mean
// saturation: none while a listed application is in front, plenty once another one is.
#include "app/FadowApp.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "support/FakeFrontTabBackend.h"
#include "support/GnomeShellSession.h"
#include "support/PrivateSession.h"
#include "support/ShellExtensionEnsuredNow.h"

#include <optional>
#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString listedApp = QStringLiteral("org.example.Listed");
const QString otherApp = QStringLiteral("org.example.Other");
// Gray leaves no saturation at all; the coloured windows keep most of theirs.
constexpr double grayAtMost = 0.02;
constexpr double colourAtLeast = 0.3;

// Full-screen windows of strong colours, so the desktop around them hardly counts.
const QString cyan = QStringLiteral("#00c0ff");
const QString magenta = QStringLiteral("#ff00c0");
} // namespace

class TestEndToEndGnomePixels : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<GnomeShellSession> m_shell;

    // The whole screen as the shell renders it: mean HSV saturation and value, none when the
    // shell took no screenshot.
    struct Measure {
        double saturation;
        double brightness;
    };
    std::optional<Measure> measureScreen()
    {
        const QString path = m_dir.filePath(QStringLiteral("screen-%1.png").arg(++m_shots));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell.Screenshot"),
            QStringLiteral("/org/gnome/Shell/Screenshot"),
            QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
        call.setArguments({false, false, path});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) {
            qWarning("No screenshot: %s", qPrintable(reply.errorMessage()));
            return std::nullopt;
        }
        const QImage image(path);
        if (image.isNull())
            return std::nullopt;
        Measure sum{0, 0};
        qint64 pixels = 0;
        // Every fourth pixel each way is plenty for a mean over large areas of colour.
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4, ++pixels) {
                const QColor pixel(image.pixel(x, y));
                sum.saturation += pixel.hsvSaturationF();
                sum.brightness += pixel.valueF();
            }
        }
        if (pixels == 0)
            return std::nullopt;
        return Measure{sum.saturation / double(pixels), sum.brightness / double(pixels)};
    }
    // Gray, and not merely a dark or empty picture, which has no saturation either.
    bool screenIsGray()
    {
        const std::optional<Measure> screen = measureScreen();
        if (screen)
            qInfo("mean saturation %.3f, brightness %.3f", screen->saturation, screen->brightness);
        return screen && screen->saturation <= grayAtMost && screen->brightness >= 0.2;
    }
    bool screenIsInColour()
    {
        const std::optional<Measure> screen = measureScreen();
        if (screen)
            qInfo("mean saturation %.3f, brightness %.3f", screen->saturation, screen->brightness);
        return screen && screen->saturation >= colourAtLeast;
    }
    int m_shots = 0;

    // What the shell says went wrong with Hushtone's extension, for a failure's message.
    static QString extensionErrors()
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(
                QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionErrors"))
                << QStringLiteral("focus@hushtone.app"),
            QDBus::Block, 5000);
        return reply.arguments().value(0).toStringList().join(u'\n') + u'\n';
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(insidePrivateSession());
        QVERIFY(addDesktopEntry(listedApp));
        QVERIFY(addDesktopEntry(otherApp));
        QVERIFY(GnomeShellSession::installDriver());
        QVERIFY(GnomeShellSession::setEnabledExtensions({QStringLiteral("driver@hushtone.test")}));
        m_shell = std::make_unique<GnomeShellSession>();
        QVERIFY2(m_shell->start(), qPrintable(m_shell->shellLog()));

        // The program's own setup, as at a user's first launch: agreed to, then the shell
        // starts again as it does at the next login.
        DefaultsStore store(m_dir.filePath(QStringLiteral("setup.ini")));
        ShellExtensionTarget target;
        target.extensionsFolder = userShellExtensionsFolder();
        target.session = DisplaySession::wayland;
        QCOMPARE(shellExtensionEnsuredNow(
                     store, [](bool) { return true; }, target),
                 ShellExtensionState::afterRelogin);
        m_shell->quit();
        QVERIFY2(m_shell->start(), qPrintable(m_shell->shellLog()));
        // From 45 on the shell may still be loading the module when its driver answers.
        const auto agree = [](bool) { return true; };
        QTRY_VERIFY2_WITH_TIMEOUT(shellExtensionEnsuredNow(store, agree, target) ==
                                      ShellExtensionState::running,
                                  qPrintable(extensionErrors() + m_shell->shellLog()), 30000);
        QVERIFY(m_shell->setUnsafeMode(true));

        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(m_shell->waylandSocket()));
        qunsetenv("DISPLAY");
    }

    void cleanupTestCase() { m_shell.reset(); }

    void listedApplicationInFrontTurnsTheScreenGray()
    {
        const QString iniPath = m_dir.filePath(QStringLiteral("pixels.ini"));
        {
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
            settings.setHasCompletedOnboarding(true);
            settings.setMode(FilterMode::filterOnlyIn);
            settings.setAppBundleIds({listedApp});
        }
        QVERIFY(m_shell->openWindow(otherApp, QStringLiteral("other"), cyan));
        // A new window shows after a few frames.
        QTRY_VERIFY_WITH_TIMEOUT(screenIsInColour(), 10000);

        PlatformServices platform;
        platform.workspace = std::make_unique<LinuxWorkspace>();
        platform.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
        platform.displayFilter = resolveDisplayFilterBackend;
        FadowApp app(std::move(platform), std::make_unique<DefaultsStore>(iniPath));

        QVERIFY(m_shell->openWindow(listedApp, QStringLiteral("listed"), magenta));
        QTRY_COMPARE_WITH_TIMEOUT(app.controller().currentFrontmostBundleId(),
                                  std::optional(listedApp), 10000);
        // The shell applies the setting on its next frame; wait for what it shows.
        QTRY_VERIFY_WITH_TIMEOUT(screenIsGray(), 10000);

        QVERIFY(m_shell->activate(QStringLiteral("other")));
        QTRY_VERIFY_WITH_TIMEOUT(screenIsInColour(), 10000);
        QVERIFY(!app.controller().lastRunFailed());
    }
};

int main(int argc, char **argv)
{
    // The shell and the test share one private settings store.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestEndToEndGnomePixels test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_endtoend_gnomepixels.moc"
