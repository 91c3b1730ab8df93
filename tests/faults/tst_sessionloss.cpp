// SPDX-License-Identifier: GPL-3.0-or-later
// The real program losing a piece of the desktop session while a listed application is in
// front and the screen is gray: the accessibility bus (its launcher and bus daemon killed)
// or the X server. The program runs on an X server of the test's own, so the test keeps its
// display when that server goes.
#include "model/AppSettings.h"
#include "platform/TestWindowManager.h"
#include "support/BrowserSession.h"
#include "support/PrivateSession.h"
#include "support/PrivateXServer.h"

#include <csignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

const QString listedApp = QStringLiteral("org.example.Listed");
const QString crashFlag = QStringLiteral("colorFilterMayBeOn");
const QString savedMagnifier = QStringLiteral("gnomeMagnifierSavedData");

// Every stored setting but the crash flag and the copy of the desktop's own values, which
// the program keeps itself.
QVariantMap storedSettings()
{
    QSettings stored(sessionIniPath(), QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : stored.allKeys())
        if (key != crashFlag && key != savedMagnifier)
            values.insert(key, stored.value(key));
    return values;
}

} // namespace

class TestSessionLoss : public QObject {
    Q_OBJECT

    BrowserSession m_session;
    PrivateXServer m_ownServer;
    QProcess m_program;

    // The accessibility bus launcher's process, by the name it holds on the session bus; the
    // session started it in a process group of its own, with the bus daemon beside it.
    static qint64 accessibilityLauncherPid()
    {
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.a11y.Bus"));
        return pid.isValid() ? qint64(pid.value()) : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(prepareGnomeSession());
        QVERIFY(addDesktopEntry(listedApp));
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
    }

    void cleanup()
    {
        killIfRunning(m_program);
        m_ownServer.stop();
        switchMagnifierOff();
    }

    void sessionPieceGoesWhileGray_data()
    {
        QTest::addColumn<bool>("xServer");
        // What the program logs about the loss; nothing while no browser in front has it
        // reading the accessibility bus.
        QTest::addColumn<QString>("logged");
        // Qt's X11 platform ends the program with exit(1) when the server goes.
        QTest::addColumn<int>("exitCode");
        QTest::newRow("accessibility bus") << false << QString() << 0;
        QTest::newRow("X server") << true << QStringLiteral("The X11 connection broke") << 1;
    }

    // The program logs the loss, keeps the user's settings, leaves the screen in colour with
    // the crash flag cleared and ends by itself (its display gone) or on SIGTERM, normally.
    void sessionPieceGoesWhileGray()
    {
        QFETCH(bool, xServer);
        QFETCH(QString, logged);
        QFETCH(int, exitCode);
        QVERIFY2(m_session.startAccessibilityBus(), qPrintable(m_session.error()));
        const QString display = m_ownServer.start();
        QVERIFY(!display.isEmpty());
        {
            AppSettings settings(std::make_unique<DefaultsStore>(sessionIniPath()));
            settings.setHasCompletedOnboarding(true);
            settings.setMode(FilterMode::filterOnlyIn);
            settings.setAppBundleIds({listedApp});
            settings.setIsEnabled(true);
        }
        const QVariantMap before = storedSettings();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Qt ends the program with exit() from deep inside the event loop when the X server
        // goes, so nothing is torn down; under AddressSanitizer that would read as leaks.
        if (xServer && environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":detect_leaks=0"));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
        QVERIFY(m_program.waitForStarted());

        const QByteArray ownDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toLatin1());
        auto windowManager = std::make_unique<TestWindowManager>();
        qputenv("DISPLAY", ownDisplay);
        const xcb_window_t listed =
            windowManager->createWindow({.gtkApplicationId = listedApp.toUtf8()});
        windowManager->setClientList({listed});
        windowManager->activate({listed});
        QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);
        QTRY_COMPARE(storedCrashFlag(sessionIniPath()), QStringLiteral("true"));

        if (xServer) {
            QVERIFY(m_ownServer.stop());
            QVERIFY(m_program.waitForFinished(15000));
        } else {
            const qint64 launcher = accessibilityLauncherPid();
            QVERIFY(launcher > 0);
            QVERIFY(::kill(-pid_t(launcher), SIGKILL) == 0);
            QTRY_VERIFY(accessibilityLauncherPid() != launcher);
            // Still at work without it: the listed application keeps the screen gray.
            QTest::qWait(1000);
            QCOMPARE(m_program.state(), QProcess::Running);
            QCOMPARE(magnifierEnabled(), QStringLiteral("true"));
            ::kill(pid_t(m_program.processId()), SIGTERM);
            QVERIFY(m_program.waitForFinished(15000));
        }
        const QString output = QString::fromLocal8Bit(m_program.readAll());
        QVERIFY2(output.contains(logged), qPrintable(output));
        // Ended by itself or by the signal, never by a crash (so no core either).
        QVERIFY2(m_program.exitStatus() == QProcess::NormalExit, qPrintable(output.right(3000)));
        QCOMPARE(m_program.exitCode(), exitCode);
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        QCOMPARE(storedCrashFlag(sessionIniPath()), QStringLiteral("false"));
        QCOMPARE(storedSettings(), before);
    }
};

int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the session's private keyfile, never dconf.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestSessionLoss test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sessionloss.moc"
