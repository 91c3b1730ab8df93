// SPDX-License-Identifier: GPL-3.0-or-later
// Settings, controller, the real X11 tracking and the GNOME Shell filter together, in the
// test's own process and as the real program stopped by a real signal.
#include "app/FadowApp.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/TestWindowManager.h"
#include "support/FakeFrontTabBackend.h"
#include "support/PrivateSession.h"
#include "support/PrivateXServer.h"

#include <csignal>
#include <QDBusConnection>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Judges the program by the magnifier setting of the private session, which is "true" while the
// screen is gray. One case runs the app inside the test and moves the focus between made-up
// windows. The other two start the built program with a settings file written beforehand and end
// it by a signal or by stopping its X server. All of them use the same magnifier setting, so each
// has to leave it at "false" for the next.
const QString listedApp = QStringLiteral("org.example.Listed");
const QString otherApp = QStringLiteral("org.example.Other");

// The settings object is gone when this returns, so call it before the app or program that reads
// the file starts.
void writeSettings(const QString &iniPath, FilterMode mode, const QStringList &apps)
{
    AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
    settings.setHasCompletedOnboarding(true);
    settings.setMode(mode);
    settings.setAppBundleIds(apps);
}

} // namespace

class TestEndToEndGnome : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first because the steps after it change session state, which must not happen on a
        // real desktop.
        QVERIFY(insidePrivateSession());
        QVERIFY(addDesktopEntry(listedApp));
        QVERIFY(addDesktopEntry(otherApp));
        QVERIFY(claimGnomeShellName());
        // The known start value: without it, a later "true" could be left over from before.
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
    }

    void activatingWindowsSwitchesTheDesktopFilter()
    {
        const QString iniPath = m_dir.filePath(QStringLiteral("inprocess.ini"));
        writeSettings(iniPath, FilterMode::filterOnlyIn, {listedApp});
        PlatformServices platform;
        platform.workspace = std::make_unique<LinuxWorkspace>();
        platform.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
        // The real backend choice, not a fake, so the result shows in the magnifier setting.
        platform.displayFilter = resolveDisplayFilterBackend;
        FadowApp app(std::move(platform), std::make_unique<DefaultsStore>(iniPath));

        TestWindowManager windowManager;
        const xcb_window_t listed =
            windowManager.createWindow({.gtkApplicationId = listedApp.toUtf8()});
        const xcb_window_t other =
            windowManager.createWindow({.gtkApplicationId = otherApp.toUtf8()});
        // Carries this process's id as well as the program's window class, because here the app
        // runs inside the test.
        const xcb_window_t own =
            windowManager.createWindow({.wmInstance = "hushtone",
                                        .wmClass = "Hushtone",
                                        .pid = QCoreApplication::applicationPid()});
        windowManager.setClientList({listed, other, own});

        windowManager.activate({XCB_NONE, listed});
        QTRY_COMPARE(magnifierEnabled(), QStringLiteral("true"));

        // The program's own window leaves the screen as it was.
        windowManager.activate({XCB_NONE, own});
        // The right outcome is no change, so there is nothing to poll for and a fixed wait has to
        // do.
        QTest::qWait(200);
        // The app keeps the listed application as the one in front, which is why the filter stays
        // on.
        QCOMPARE(app.controller().currentFrontmostBundleId(), std::optional<QString>(listedApp));
        QCOMPARE(magnifierEnabled(), QStringLiteral("true"));

        windowManager.activate({XCB_NONE, other});
        QTRY_COMPARE(magnifierEnabled(), QStringLiteral("false"));
        QVERIFY(!app.controller().lastRunFailed());
    }

    // The real program, gray everywhere, stopped by SIGTERM: the screen is in colour when it
    // has gone and the next start has nothing to recover. A second start hands over to it.
    void terminationSignalWhileGrayLeavesColour()
    {
        // The program is started without arguments, so the settings go to its file below the
        // session's config directory. Both process cases write this same file.
        const QString iniPath =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
        // "Everywhere except in" with an empty list filters everything, so the screen turns gray
        // without any window.
        writeSettings(iniPath, FilterMode::filterExceptIn, {});

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
        QVERIFY(program.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);
        // The flag is stored while the screen is gray, so a run that dies in that state leaves a
        // trace for the next start.
        QCOMPARE(storedCrashFlag(iniPath), QStringLiteral("true"));

        QProcess second;
        second.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The second start must exit with success and leave the first one running.
        QCOMPARE(program.state(), QProcess::Running);

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(15000));
        // An unhandled SIGTERM would be reported as CrashExit, so a normal exit shows that the
        // program caught the signal and shut itself down.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        QCOMPARE(storedCrashFlag(iniPath), QStringLiteral("false"));
    }

    // Qt ends the program with exit() when its display goes away; the screen is left in
    // colour on that way out too.
    void lostDisplayWhileGrayLeavesColour()
    {
        const QString iniPath =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
        writeSettings(iniPath, FilterMode::filterExceptIn, {});

        // The program gets an X server of its own, so stopping it does not take away the session's
        // display.
        PrivateXServer ownServer;
        const QString display = ownServer.start();
        QVERIFY(!display.isEmpty());

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        // Forces the X11 platform, so that losing this display really ends the program.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
        // Gray has to be reached before the server stops, or the "false" at the end would only be
        // the start value.
        QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);

        QVERIFY(ownServer.stop());
        // The exit code is not compared here, unlike in the signal case; what counts is the state
        // left behind.
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        QCOMPARE(storedCrashFlag(iniPath), QStringLiteral("false"));
    }
};

// Written out because the Qt Test macros create the application object first, leaving no place to
// set the environment before it.
int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the session's private keyfile, never dconf.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestEndToEndGnome test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_endtoend_gnome.moc"
