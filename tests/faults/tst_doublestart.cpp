// SPDX-License-Identifier: GPL-3.0-or-later
// Two launches of the real program at the same moment, round after round: exactly one may
// stay, and once it is told to quit the screen is back in colour. And a listener flooded
// with idle connections must still answer the next launch. Each loop runs a few times in CI;
// HUSHTONE_FAULT_ITERATIONS sets the count by hand.
#include "support/ProgramLaunch.h"

#include <csignal>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <sys/resource.h>

namespace {

// The usual descriptor limit of a desktop session, whatever the test's own is; as the shell's
// `ulimit -n`, both the soft and the hard limit, so the program cannot raise it again.
void startWithDesktopFileLimit(QProcess &program, const QProcessEnvironment &environment)
{
    program.setChildProcessModifier([] {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    startProgram(program, QStringLiteral(HUSHTONE_BINARY), environment);
}

} // namespace

class TestDoubleStart : public QObject {
    Q_OBJECT

    QProcess m_first;
    QProcess m_second;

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
    void initTestCase() { QVERIFY(prepareGnomeSession()); }

    void cleanup()
    {
        stop(m_first);
        stop(m_second);
        switchMagnifierOff();
    }

    void simultaneousStartsLeaveOneInstance()
    {
        for (int round = 0, rounds = faultIterations(5); round < rounds; ++round) {
            writeGraySettings(sessionIniPath(), true);
            startWithDesktopFileLimit(m_first, onThePrivateDisplay());
            startWithDesktopFileLimit(m_second, onThePrivateDisplay());
            QVERIFY(m_first.waitForStarted() && m_second.waitForStarted());

            // The one that stays shows its window; the other hands over and leaves at once.
            QTRY_VERIFY_WITH_TIMEOUT(m_first.state() == QProcess::NotRunning ||
                                         m_second.state() == QProcess::NotRunning,
                                     15000);
            QProcess &stayed = m_first.state() == QProcess::NotRunning ? m_second : m_first;
            QProcess &left = &stayed == &m_first ? m_second : m_first;
            QCOMPARE(left.exitStatus(), QProcess::NormalExit);
            QCOMPARE(left.exitCode(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(hasWindow(stayed), 15000);
            QCOMPARE(stayed.state(), QProcess::Running);
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);

            stop(m_first);
            stop(m_second);
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        }
    }

    // Without a session bus the listener is the only way in; a same-user process that
    // opens more connections than the program has descriptors must not shut it.
    void idleConnectionsDoNotShutTheListener()
    {
        QProcessEnvironment noBus = onThePrivateDisplay();
        noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent/hushtone-test-bus"));
        writeGraySettings(sessionIniPath(), true);
        startWithDesktopFileLimit(m_first, noBus);
        QVERIFY(m_first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(hasWindow(m_first), 15000);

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

        startWithDesktopFileLimit(m_second, noBus);
        QVERIFY(m_second.waitForStarted());
        QVERIFY(m_second.waitForFinished(15000));
        QCOMPARE(m_second.exitCode(), 0);
        QCOMPARE(m_first.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestDoubleStart)
#include "tst_doublestart.moc"
