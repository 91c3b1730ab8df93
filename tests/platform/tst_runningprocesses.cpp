// SPDX-License-Identifier: GPL-3.0-or-later
// Without a window list (a Wayland session) the workspace finds running applications
// through /proc: a program that starts more of itself counts once, by its first process.
#include "DesktopEntryFixture.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/desktop/ProcessFacts.h"
#include "platform/linux/desktop/RunningProcesses.h"

#include <QProcess>
#include <QTest>
#include <signal.h>

namespace {
const QString shellId = QStringLiteral("hushtone-test-shell");

// The processes whose parent is the given one.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    for (const qint64 pid : ownProcesses())
        if (parentOf(pid) == parent)
            children.append(pid);
    return children;
}

// Ends a process and everything it started, so no shell outlives the test.
void killTree(qint64 pid)
{
    for (const qint64 child : childrenOf(pid))
        killTree(child);
    kill(static_cast<pid_t>(pid), SIGKILL);
}
} // namespace

class TestRunningProcesses : public QObject {
    Q_OBJECT

    DesktopEntryFixture m_fixture;
    QProcess m_shell;

private Q_SLOTS:
    void initTestCase()
    {
        // A copy of the shell under a name of its own, so no other shell on the machine counts.
        const QString program = m_fixture.path(QStringLiteral("hushtone-test-shell"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/dash"), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        m_fixture.addEntry(shellId, {QStringLiteral("Exec=%1 -c 'sleep 30'").arg(program)});
        // The outer shell starts a second one, which starts a program of another entry.
        m_shell.start(
            program, {QStringLiteral("-c"), QStringLiteral("%1 -c 'sleep 30; :'; :").arg(program)});
        QVERIFY(m_shell.waitForStarted());
        QTRY_COMPARE(childrenOf(m_shell.processId()).size(), 1);
        QTRY_COMPARE(childrenOf(childrenOf(m_shell.processId()).first()).size(), 1);
    }

    void cleanupTestCase()
    {
        if (m_shell.state() != QProcess::NotRunning)
            killTree(m_shell.processId());
        m_shell.waitForFinished();
    }

    void findsTheFirstProcessOfAnApplication()
    {
        const DesktopEntryIndex entries;
        QCOMPARE(mainProcessesOf(shellId, entries), QList<qint64>{m_shell.processId()});
        QVERIFY(mainProcessesOf(QStringLiteral("not-installed"), entries).isEmpty());
    }

    void waylandWorkspaceListsRunningApplicationsFromProcesses()
    {
        qputenv("XDG_SESSION_TYPE", "wayland");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        const LinuxWorkspace workspace;
        const QList<RunningApplication> running = workspace.runningApplications(shellId);
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first().pid, m_shell.processId());
        QCOMPARE(running.first().bundleId, std::optional(shellId));
        QVERIFY(!workspace.hasTerminated(running.first()));
    }

    void endedApplicationIsNoLongerListed()
    {
        const RunningApplication instance{shellId, m_shell.processId()};
        killTree(m_shell.processId());
        QVERIFY(m_shell.waitForFinished());
        const DesktopEntryIndex entries;
        QTRY_VERIFY(!mainProcessesOf(shellId, entries).contains(m_shell.processId()));
        const LinuxWorkspace workspace;
        QVERIFY(workspace.hasTerminated(instance));
    }
};

QTEST_GUILESS_MAIN(TestRunningProcesses)
#include "tst_runningprocesses.moc"
