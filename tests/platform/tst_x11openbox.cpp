// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopEntryFixture.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/frontmost/X11ActiveWindowTracker.h"
#include "support/FrontmostReports.h"

#include <memory>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(15000) || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// True once the window manager has taken the window on (it sets WM_STATE then).
bool isManaged(const QString &window)
{
    QByteArray state;
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")},
               &state) &&
           state.contains("Normal");
}

// One of the test's X clients, with the windows it opened.
struct TestClient {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QStringList windows;

    void start(const QString &gtkId, int windowCount)
    {
        process->start(QStringLiteral(HUSHTONE_X11_TEST_CLIENT),
                       {gtkId, QString::number(windowCount)});
        QVERIFY(process->waitForStarted());
        while (windows.size() < windowCount) {
            if (!process->canReadLine())
                QVERIFY(process->waitForReadyRead(10000));
            while (process->canReadLine())
                windows.append(QString::fromLatin1(process->readLine().trimmed()));
        }
    }
    void quit()
    {
        process->closeWriteChannel();
        process->waitForFinished();
    }
    qint64 pid() const { return process->processId(); }
};

} // namespace

// The tracker against software it was not written with: Debian's openbox manages the
// windows, xdotool asks it to activate them, the clients include xmessage.
class TestX11Openbox : public QObject {
    Q_OBJECT

    DesktopEntryFixture m_fixture;
    std::unique_ptr<DesktopEntryIndex> m_entries;
    QProcess m_openbox;
    QProcess m_xmessage;
    TestClient m_client;
    TestClient m_other;
    QString m_messageWindow;

    void activate(const QString &window)
    {
        QVERIFY(run(QStringLiteral("xdotool"),
                    {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture.addEntry(QStringLiteral("org.example.Client"), {QStringLiteral("Exec=true")});
        m_fixture.addEntry(QStringLiteral("org.example.Other"), {QStringLiteral("Exec=true")});
        m_fixture.addEntry(
            QStringLiteral("org.example.Message"),
            {QStringLiteral("Exec=xmessage"), QStringLiteral("StartupWMClass=xmessage")});
        m_entries = std::make_unique<DesktopEntryIndex>();

        // openbox gives up without its themes, which live in the system's data directories.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           QString::fromLocal8Bit(m_fixture.originalDataDirs));
        m_openbox.setProcessEnvironment(environment);
        m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        QVERIFY(m_openbox.waitForStarted());
        // openbox names itself on the root window before its event loop runs. The openbox of
        // Debian after 12 then leaves what reached it in between unhandled until the next event
        // comes in, so a window mapped in that gap would stay unmanaged: it is ready once it has
        // carried out a request, asked again until it has (a desktop switch, and back).
        QTRY_VERIFY_WITH_TIMEOUT(
            run(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("xprop -root _NET_SUPPORTING_WM_CHECK | "
                                                      "grep -q 'window id'")}),
            15000);
        for (const QString &desktop : {QStringLiteral("1"), QStringLiteral("0")}) {
            QTRY_VERIFY_WITH_TIMEOUT(
                run(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("xdotool set_desktop %1 && [ \"$(xdotool get_desktop)\" = %1 ]")
                         .arg(desktop)}),
                15000);
        }

        m_client.start(QStringLiteral("org.example.Client"), 2);
        m_other.start(QStringLiteral("org.example.Other"), 1);
        m_xmessage.start(QStringLiteral("xmessage"), {QStringLiteral("Hushtone test")});
        QVERIFY(m_xmessage.waitForStarted());
        QByteArray found;
        QVERIFY(run(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--sync"),
                     QStringLiteral("--classname"), QStringLiteral("xmessage")},
                    &found));
        m_messageWindow = QString::fromLatin1(found.split('\n').first().trimmed());
        QVERIFY(!m_messageWindow.isEmpty());
        for (const QString &window :
             m_client.windows + m_other.windows + QStringList{m_messageWindow})
            QTRY_VERIFY2_WITH_TIMEOUT(isManaged(window), qPrintable(window), 15000);
    }

    void cleanupTestCase()
    {
        m_client.quit();
        m_other.quit();
        m_xmessage.kill();
        m_xmessage.waitForFinished();
        m_openbox.terminate();
        if (!m_openbox.waitForFinished(5000)) {
            m_openbox.kill();
            m_openbox.waitForFinished();
        }
    }

    // Every change of application that openbox makes is reported once; moving between two
    // windows of one application is not a change.
    void followsActivationsThroughTheWindowManager()
    {
        activate(m_other.windows.first());
        X11ActiveWindowTracker tracker(*m_entries);
        QCOMPARE(tracker.frontmostApplication(),
                 (RunningApplication{QStringLiteral("org.example.Other"), m_other.pid()}));
        QSignalSpy spy(&tracker, &X11ActiveWindowTracker::frontmostApplicationChanged);

        activate(m_client.windows[0]);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
        activate(m_client.windows[1]);
        activate(m_client.windows[0]);
        activate(m_messageWindow);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
        activate(m_other.windows.first());
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 10000);

        QCOMPARE(reportedIds(spy), (QStringList{QStringLiteral("org.example.Client"),
                                                QStringLiteral("org.example.Message"),
                                                QStringLiteral("org.example.Other")}));
        QCOMPARE(spy.at(0).at(0).value<std::optional<RunningApplication>>()->pid, m_client.pid());
    }

    // openbox's client list gives the running instances; a client that quits is gone from
    // them, and openbox's next choice of window is reported.
    void runningInstancesFollowTheClientList()
    {
        LinuxWorkspace workspace;
        activate(m_client.windows[1]);
        QTRY_COMPARE_WITH_TIMEOUT(
            workspace.frontmostApplication(),
            (RunningApplication{QStringLiteral("org.example.Client"), m_client.pid()}), 10000);
        QCOMPARE(
            workspace.runningApplications(QStringLiteral("org.example.Client")),
            (QList<RunningApplication>{{QStringLiteral("org.example.Client"), m_client.pid()}}));
        QSignalSpy spy(&workspace, &Workspace::applicationActivated);

        m_client.quit();
        QTRY_COMPARE_WITH_TIMEOUT(
            workspace.runningApplications(QStringLiteral("org.example.Client")),
            QList<RunningApplication>{}, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 10000);
        QVERIFY(!reportedIds(spy).contains(QStringLiteral("org.example.Client")));
        QCOMPARE(workspace.runningApplications(QStringLiteral("org.example.Other")),
                 (QList<RunningApplication>{{QStringLiteral("org.example.Other"), m_other.pid()}}));
    }
};

QTEST_GUILESS_MAIN(TestX11Openbox)
#include "tst_x11openbox.moc"
