// SPDX-License-Identifier: GPL-3.0-or-later
// Two launches of the real program at the same moment, round after round: exactly one may
// stay, and once it is told to quit the screen is back in colour. And a listener flooded
// with idle connections must still answer the next launch. Each loop runs a few times in CI;
// HUSHTONE_FAULT_ITERATIONS sets the count by hand.
#include "model/AppSettings.h"
#include "support/PrivateSession.h"

#include <csignal>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <sys/resource.h>

namespace {

int iterations(int inCi)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("HUSHTONE_FAULT_ITERATIONS", &ok);
    return ok && asked > 0 ? asked : inCi;
}

QString iniPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
}

// Gray everywhere while enabled: the except-in mode with nothing listed.
void writeGraySettings()
{
    AppSettings settings(std::make_unique<DefaultsStore>(iniPath()));
    settings.setHasCompletedOnboarding(true);
    settings.setMode(FilterMode::filterExceptIn);
    settings.setAppBundleIds({});
    settings.setIsEnabled(true);
}

bool hasWindow(const QProcess &program)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--pid"), QString::number(program.processId())});
    xdotool.waitForFinished(5000);
    return !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

// The usual descriptor limit of a desktop session, whatever the test's own is.
void startProgram(QProcess &program, const QProcessEnvironment &environment)
{
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"), QStringLiteral("ulimit -n 1024 && exec \"$0\""),
                   QStringLiteral(HUSHTONE_BINARY)});
}

QProcessEnvironment onTheDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

} // namespace

class TestDoubleStart : public QObject {
    Q_OBJECT

    QProcess first;
    QProcess second;

    static void stop(QProcess &program)
    {
        if (program.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(program.processId()), SIGTERM);
        if (!program.waitForFinished(15000)) {
            program.kill();
            program.waitForFinished();
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(
            qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("hushtone-session")));
        QVERIFY(claimGnomeShellName());
        QDir().mkpath(QFileInfo(iniPath()).path());
    }

    void cleanup()
    {
        stop(first);
        stop(second);
        switchMagnifierOff();
    }

    void simultaneousStartsLeaveOneInstance()
    {
        for (int round = 0, rounds = iterations(5); round < rounds; ++round) {
            writeGraySettings();
            startProgram(first, onTheDisplay());
            startProgram(second, onTheDisplay());
            QVERIFY(first.waitForStarted() && second.waitForStarted());

            // The one that stays shows its window; the other hands over and leaves at once.
            QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning ||
                                         second.state() == QProcess::NotRunning,
                                     15000);
            QProcess &stayed = first.state() == QProcess::NotRunning ? second : first;
            QProcess &left = &stayed == &first ? second : first;
            QCOMPARE(left.exitStatus(), QProcess::NormalExit);
            QCOMPARE(left.exitCode(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(hasWindow(stayed), 15000);
            QCOMPARE(stayed.state(), QProcess::Running);
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);

            stop(first);
            stop(second);
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        }
    }

    // Without a session bus the listener is the only way in; a same-user process that
    // opens more connections than the program has descriptors must not shut it.
    void idleConnectionsDoNotShutTheListener()
    {
        QProcessEnvironment noBus = onTheDisplay();
        noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent/hushtone-test-bus"));
        writeGraySettings();
        startProgram(first, noBus);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(hasWindow(first), 15000);

        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit before = limit;
        limit.rlim_cur = limit.rlim_max;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        const QString socketPath = qEnvironmentVariable("XDG_RUNTIME_DIR") +
                                   QStringLiteral("/app.hushtone.Hushtone.socket");
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 1100; ++i) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(socketPath);
            socket->waitForConnected(100);
            idle.push_back(std::move(socket));
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
        QTest::qWait(1000);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);

        startProgram(second, noBus);
        QVERIFY(second.waitForStarted());
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestDoubleStart)
#include "tst_doublestart.moc"
