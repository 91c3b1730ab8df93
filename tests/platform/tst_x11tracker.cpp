// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuildConfig.h"
#include "DesktopEntryFixture.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/frontmost/X11ActiveWindowTracker.h"
#include "TestWindowManager.h"

#include <memory>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// Feeds windows with chosen claims to a test window manager and checks which application the
// active-window tracker, and the workspace above it, report for them. The fixture writes desktop
// entries and starts two helper processes; the entry index is built from these and handed to each
// tracker, while the window manager creates, activates and lists the windows. Entries must exist
// before the index is built, and a window must be active before a tracker or workspace that should
// find it at once is made. Results are compared as short texts of the form id/pid, so a change of
// process shows as well as a change of application.
const QString ownId = QString::fromUtf8(BuildConfig::appId);

// Process ids far above what this machine hands out, for windows whose id is settled by
// their own claims.
constexpr qint64 pidOne = 4190001;
// Stands for a second process of the same application, so a test can tell a change of pid from a
// change of id.
constexpr qint64 pidTwo = 4190002;

// Gives each kind of answer its own text: no application is "none", an application without an id
// and pid is "(no id)/0", and Alpha with pidOne is "org.example.Alpha/4190001". A failed
// comparison then shows which part differs.
QString describe(const std::optional<RunningApplication> &application)
{
    if (!application)
        return QStringLiteral("none");
    return application->bundleId.value_or(QStringLiteral("(no id)")) + QLatin1Char('/') +
           QString::number(application->pid);
}

// Turns the recorded signals into texts, oldest first. It reads only the first argument of each,
// so it serves the signals of both the tracker and the workspace.
QStringList reports(const QSignalSpy &spy)
{
    QStringList seen;
    for (const QList<QVariant> &arguments : spy)
        seen.append(describe(arguments.at(0).value<std::optional<RunningApplication>>()));
    return seen;
}

// Lets the tracker read what the server sent; the test never depends on the tracker having
// seen an intermediate value, only on what it reports.
void letTrackerRead()
{
    // processEvents handles what is pending and returns without waiting. Something that arrives
    // later is left for the next pass, which is why the tests still wait for the final report.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A copy of a harmless long-running program under a name of the test's own, so the
// process's executable is a file only the fixture's entries name.
class FixtureProcess {
public:
    // Either leaves a running process behind or ends the whole test program through qFatal, so
    // pid() can be used right after construction.
    FixtureProcess(const QString &programCopy)
    {
        // QFile::copy refuses to overwrite, so a copy left from before would make it fail.
        QFile::remove(programCopy);
        if (!QFile::copy(QStringLiteral("/bin/sleep"), programCopy))
            qFatal("cannot copy sleep");
        // The owner needs the execute permission for the start below to work.
        QFile(programCopy).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The argument is sleep's time in seconds: ten minutes, after which the process ends by
        // itself if nothing killed it.
        m_process.start(programCopy, {QStringLiteral("600")});
        if (!m_process.waitForStarted())
            qFatal("cannot start %s", qPrintable(programCopy));
    }
    // Waits after the kill so that the child is reaped before its QProcess is destroyed.
    ~FixtureProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint64 pid() const { return m_process.processId(); }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

class TestX11Tracker : public QObject {
    Q_OBJECT

    DesktopEntryFixture m_fixture;
    // Trackers get a reference to this index, so it has to outlive them; each tracker is local to
    // its test function.
    std::unique_ptr<DesktopEntryIndex> m_entries;
    std::unique_ptr<TestWindowManager> m_wm;
    // Runs from a file that one entry names, so its pid leads to org.example.Tool.
    std::unique_ptr<FixtureProcess> m_tool;
    // Runs from a file that two entries name, so its pid leads to no single application.
    std::unique_ptr<FixtureProcess> m_sharedTool;

    xcb_window_t windowOf(const TestWindowClaims &claims) { return m_wm->createWindow(claims); }

private Q_SLOTS:
    // Runs once before the tests. The helpers start first, the entries that name their paths
    // follow, and the index comes last.
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        QDir().mkpath(m_fixture.path(QStringLiteral("bin")));
        const QString toolPath = m_fixture.path(QStringLiteral("bin/hushtone-fixture-tool"));
        const QString sharedPath = m_fixture.path(QStringLiteral("bin/hushtone-shared-tool"));
        m_tool = std::make_unique<FixtureProcess>(toolPath);
        m_sharedTool = std::make_unique<FixtureProcess>(sharedPath);

        m_fixture.addEntry(QStringLiteral("org.example.Alpha"), {QStringLiteral("Exec=true")});
        m_fixture.addEntry(QStringLiteral("org.example.Beta"), {QStringLiteral("Exec=true")});
        m_fixture.addEntry(QStringLiteral("org.example.End"), {QStringLiteral("Exec=true")});
        m_fixture.addEntry(QStringLiteral("org.example.Kde"), {QStringLiteral("Exec=true")});
        m_fixture.addEntry(
            QStringLiteral("org.example.Declared"),
            {QStringLiteral("Exec=true"), QStringLiteral("StartupWMClass=declared-window")});
        // This entry declares the class that is also the file name of the entry after it. A window
        // with the instance fixture-viewer therefore matches both, and the test shows which match
        // wins.
        m_fixture.addEntry(
            QStringLiteral("org.example.ClaimsViewer"),
            {QStringLiteral("Exec=true"), QStringLiteral("StartupWMClass=fixture-viewer")});
        m_fixture.addEntry(QStringLiteral("fixture-viewer"), {QStringLiteral("Exec=true")});
        m_fixture.addEntry(QStringLiteral("fixture-editor"), {QStringLiteral("Exec=true")});
        // The program stands behind env and a variable assignment and is followed by an option, so
        // the path has to be picked out of the middle of the command.
        m_fixture.addEntry(QStringLiteral("org.example.Tool"),
                           {QStringLiteral("Exec=env LANG=C %1 --window").arg(toolPath)});
        m_fixture.addEntry(QStringLiteral("org.example.SharedOne"),
                           {QStringLiteral("Exec=%1 --one").arg(sharedPath)});
        m_fixture.addEntry(QStringLiteral("org.example.SharedTwo"),
                           {QStringLiteral("TryExec=%1").arg(sharedPath),
                            QStringLiteral("Exec=%1 --two").arg(sharedPath)});
        // The user's entry declares the class a system entry also declares: the user's wins.
        m_fixture.addEntry(
            QStringLiteral("org.example.SystemWide"),
            {QStringLiteral("Exec=true"), QStringLiteral("StartupWMClass=overridden")}, true);
        m_fixture.addEntry(
            QStringLiteral("org.example.Personal"),
            {QStringLiteral("Exec=true"), QStringLiteral("StartupWMClass=overridden")});

        // Built only now, when every entry file is in place.
        m_entries = std::make_unique<DesktopEntryIndex>();
        m_wm = std::make_unique<TestWindowManager>();
    }

    // Runs before each test function and each data row, so the root window properties set by one
    // case do not reach the next.
    void init() { m_wm->removeRootProperties(); }

    void cleanupTestCase()
    {
        m_tool.reset();
        m_sharedTool.reset();
    }

    // Switching windows of one application, re-activating the active window, the None a
    // window manager writes between two windows and windows that vanish before they are
    // read change nothing; every change of application is reported once.
    void reportsEachApplicationChangeOnce()
    {
        const auto gtkWindow = [this](const char *id, qint64 pid) {
            return windowOf({.gtkApplicationId = id, .pid = pid});
        };
        const xcb_window_t alpha = gtkWindow("org.example.Alpha", pidOne);
        const xcb_window_t alphaSecond = gtkWindow("org.example.Alpha", pidOne);
        const xcb_window_t alphaOtherProcess = gtkWindow("org.example.Alpha", pidTwo);
        const xcb_window_t beta = gtkWindow("org.example.Beta", pidOne);
        // Carries nothing but this process's pid, which must be enough to be taken for the
        // application's own window.
        const xcb_window_t own = windowOf({.pid = QCoreApplication::applicationPid()});
        // Makes no claim at all. It still counts as an application, reported as "(no id)/0", which
        // is not the same as "none".
        const xcb_window_t nameless = windowOf({});
        const xcb_window_t end = gtkWindow("org.example.End", pidTwo);
        const xcb_window_t gone = gtkWindow("org.example.Beta", pidTwo);
        // Destroyed before the tracker exists, so activating it later names a window that can no
        // longer be read.
        m_wm->destroy(gone);

        X11ActiveWindowTracker tracker(*m_entries);
        QVERIFY(tracker.isConnected());
        QCOMPARE(describe(tracker.frontmostApplication()), QStringLiteral("none"));
        // Set up after the first state has been checked, so the spy holds changes only.
        QSignalSpy spy(&tracker, &X11ActiveWindowTracker::frontmostApplicationChanged);

        // Each inner list is activated in one call, and its last window is the one that stays
        // active. The twelve steps give seven reports: the first gives Alpha, the next five stay
        // within Alpha and pidOne, and each of the six from beta on changes the id or the pid.
        const QList<QList<xcb_window_t>> steps = {
            {alpha},
            {alphaSecond},
            {alphaSecond},
            {XCB_NONE, alpha},
            {gone, alpha},
            {alpha, alphaSecond},
            {beta},
            {XCB_NONE, gone, alpha},
            {alphaOtherProcess},
            {own},
            {nameless},
            {end},
        };
        for (const QList<xcb_window_t> &step : steps) {
            m_wm->activate(step);
            letTrackerRead();
        }
        // The end window is activated last, so its report means that the earlier ones are in.
        // While the spy is empty the index is -1, for which value() returns an empty string, so
        // the comparison is simply tried again.
        QTRY_COMPARE_WITH_TIMEOUT(reports(spy).value(spy.size() - 1),
                                  QStringLiteral("org.example.End/%1").arg(pidTwo), 10000);
        // The third and fourth reports differ in the pid alone: another process of the same
        // application is a change.
        const QStringList expected = {
            QStringLiteral("org.example.Alpha/%1").arg(pidOne),
            QStringLiteral("org.example.Beta/%1").arg(pidOne),
            QStringLiteral("org.example.Alpha/%1").arg(pidOne),
            QStringLiteral("org.example.Alpha/%1").arg(pidTwo),
            QStringLiteral("%1/%2").arg(ownId).arg(QCoreApplication::applicationPid()),
            QStringLiteral("(no id)/0"),
            QStringLiteral("org.example.End/%1").arg(pidTwo),
        };
        QCOMPARE(reports(spy), expected);
        QCOMPARE(describe(tracker.frontmostApplication()), expected.last());
    }

    void reportsNoApplicationWhenNoWindowStaysActive_data()
    {
        QTest::addColumn<bool>("destroyedWindow");
        QTest::newRow("None") << false;
        QTest::newRow("a window that no longer exists") << true;
    }
    void reportsNoApplicationWhenNoWindowStaysActive()
    {
        QFETCH(bool, destroyedWindow);
        // Claims no pid, so the application is reported with pid 0.
        const xcb_window_t alpha = windowOf({.gtkApplicationId = "org.example.Alpha"});
        const xcb_window_t gone = windowOf({.gtkApplicationId = "org.example.Beta"});
        m_wm->destroy(gone);
        m_wm->activate({alpha});
        X11ActiveWindowTracker tracker(*m_entries);
        QCOMPARE(describe(tracker.frontmostApplication()), QStringLiteral("org.example.Alpha/0"));
        QSignalSpy spy(&tracker, &X11ActiveWindowTracker::frontmostApplicationChanged);

        m_wm->activate({destroyedWindow ? gone : xcb_window_t(XCB_NONE)});
        // Here nothing follows the None or the vanished window, so "none" must be reported, unlike
        // in the test above, where another window came right after.
        QTRY_COMPARE_WITH_TIMEOUT(reports(spy), QStringList{QStringLiteral("none")}, 10000);
        QCOMPARE(tracker.frontmostApplication(), std::nullopt);

        // Having reported no application, the tracker must still follow the next activation.
        m_wm->activate({alpha});
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
        QCOMPARE(reports(spy).last(), QStringLiteral("org.example.Alpha/0"));
    }

    // Each row is a window's claims and the entry they name: the first claim that names an
    // installed entry wins, in the order _GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE,
    // WM_CLASS (instance, then class; StartupWMClass, then entry ids), the program.
    void resolvesTheWindowsApplication_data()
    {
        QTest::addColumn<QByteArray>("gtkId");
        QTest::addColumn<QByteArray>("kdeFile");
        QTest::addColumn<QByteArray>("instance");
        QTest::addColumn<QByteArray>("wmClass");
        // Says whose pid the window claims: "tool", "shared", "own", or none when empty.
        // "tool@elsewhere" adds a foreign client machine to the tool's pid. An empty expected
        // value means an application without an id.
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("expected");

        const QByteArray none;
        // Each claim given here names a different entry, so the result shows which one is asked
        // first.
        QTest::newRow("GTK id first")
            << QByteArray("org.example.Alpha") << QByteArray("org.example.Kde")
            << QByteArray("declared-window") << none << "tool"
            << "org.example.Alpha";
        // The .desktop suffix is dropped before the name is looked up.
        QTest::newRow("GTK id not installed: KDE desktop file")
            << QByteArray("org.example.Missing") << QByteArray("org.example.Kde.desktop")
            << QByteArray("declared-window") << none << "tool"
            << "org.example.Kde";
        QTest::newRow("KDE file without suffix")
            << none << QByteArray("org.example.Kde") << none << none << ""
            << "org.example.Kde";
        QTest::newRow("instance declared by StartupWMClass")
            << QByteArray("org.example.Missing") << QByteArray("missing")
            << QByteArray("declared-window") << QByteArray("fixture-editor") << "tool"
            << "org.example.Declared";
        QTest::newRow("StartupWMClass before an entry of that name")
            << none << none << QByteArray("fixture-viewer") << none << ""
            << "org.example.ClaimsViewer";
        // The class would match org.example.Declared through StartupWMClass, yet the instance wins
        // through an entry id: the instance is tried both ways before the class is looked at.
        QTest::newRow("instance names an entry")
            << none << none << QByteArray("fixture-editor") << QByteArray("declared-window") << ""
            << "fixture-editor";
        QTest::newRow("class names an entry, ignoring case")
            << none << none << QByteArray("unknown") << QByteArray("Fixture-Editor") << ""
            << "fixture-editor";
        QTest::newRow("the user's entry before the system's")
            << none << none << QByteArray("overridden") << none << ""
            << "org.example.Personal";
        QTest::newRow("program named by an entry's Exec after env")
            << none << none << QByteArray("unknown") << QByteArray("Unknown") << "tool"
            << "org.example.Tool";
        QTest::newRow("program two entries run names neither")
            << none << none << none << none << "shared"
            << "";
        QTest::newRow("nothing to go by") << none << none << none << none << ""
                                          << "";
        // A pid means something only on the machine that gave it out, so neither the id nor the
        // pid may come from it.
        QTest::newRow("program of a process on another machine")
            << none << none << none << none << "tool@elsewhere"
            << "";
        QTest::newRow("own window, whatever it claims")
            << QByteArray("org.example.Alpha") << none << none << none << "own" << ownId;
    }
    void resolvesTheWindowsApplication()
    {
        QFETCH(QByteArray, gtkId);
        QFETCH(QByteArray, kdeFile);
        QFETCH(QByteArray, instance);
        QFETCH(QByteArray, wmClass);
        QFETCH(QString, process);
        QFETCH(QString, expected);

        TestWindowClaims claims{gtkId, kdeFile, instance, wmClass, std::nullopt, {}};
        // Matches "tool@elsewhere" too. That row needs the pid of a process that really runs here,
        // as otherwise it would find no program even if the machine name were ignored.
        if (process.startsWith(QLatin1String("tool")))
            claims.pid = m_tool->pid();
        if (process == QLatin1String("tool@elsewhere"))
            claims.clientMachine = "elsewhere.example.org";
        else if (process == QLatin1String("shared"))
            claims.pid = m_sharedTool->pid();
        else if (process == QLatin1String("own"))
            claims.pid = QCoreApplication::applicationPid();
        m_wm->activate({windowOf(claims)});

        // Made after the activation and asked at once: the tracker has to know the active window
        // without any event being processed.
        const X11ActiveWindowTracker tracker(*m_entries);
        const std::optional<RunningApplication> front = tracker.frontmostApplication();
        // An application is expected in every row, even where nothing gives it an id.
        QVERIFY(front);
        QCOMPARE(front->bundleId.value_or(QString()), expected);
        QCOMPARE(front->pid,
                 process == QLatin1String("tool@elsewhere") ? 0 : claims.pid.value_or(0));
    }

    // The workspace tells the controller what the tracker sees, and finds an application's
    // running instances among the managed windows.
    void workspaceReportsFrontmostAndRunningApplications()
    {
        const xcb_window_t alpha = windowOf({.gtkApplicationId = "org.example.Alpha"});
        m_wm->activate({alpha});
        LinuxWorkspace workspace;
        // The route is found once the session bus has said that neither GNOME Shell nor KWin
        // is there.
        QTRY_COMPARE(describe(workspace.frontmostApplication()),
                     QStringLiteral("org.example.Alpha/0"));
        // Starts after Alpha has been found, so the first activation it may hold is the tool's.
        QSignalSpy spy(&workspace, &Workspace::applicationActivated);

        const qint64 toolPid = m_tool->pid();
        // Both tool windows claim an instance that no entry knows, so only the pid leads to
        // org.example.Tool.
        const xcb_window_t toolWindow = windowOf({.wmInstance = "unknown", .pid = toolPid});
        const xcb_window_t toolDialog = windowOf({.wmInstance = "unknown", .pid = toolPid});
        QProcess finished;
        finished.start(QStringLiteral("true"), {});
        QVERIFY(finished.waitForFinished());
        const xcb_window_t stale =
            windowOf({.gtkApplicationId = "org.example.Tool", .pid = finished.processId()});
        const xcb_window_t unknownPid = windowOf({.gtkApplicationId = "org.example.Tool"});
        m_wm->setClientList({alpha, toolWindow, stale, toolDialog, unknownPid});

        m_wm->activate({toolDialog});
        QTRY_COMPARE_WITH_TIMEOUT(
            reports(spy), QStringList{QStringLiteral("org.example.Tool/%1").arg(toolPid)}, 10000);
        QCOMPARE(workspace.frontmostApplication(),
                 (RunningApplication{QStringLiteral("org.example.Tool"), toolPid}));

        // The two tool windows share a process and count as one instance; the window that claims
        // no pid adds none.
        QCOMPARE(workspace.runningApplications(QStringLiteral("org.example.Tool")),
                 (QList<RunningApplication>{{QStringLiteral("org.example.Tool"), toolPid}}));
        QCOMPARE(workspace.runningApplications(QStringLiteral("org.example.Beta")),
                 QList<RunningApplication>{});
    }

    // Without X11 access to other clients' windows the workspace reports no application,
    // even with an X server at hand (Xwayland), and says once which desktops it supports.
    void waylandSessionReportsNoApplication()
    {
        // Active and in the client list, so an empty answer below comes from the session type and
        // not from a lack of windows.
        const xcb_window_t alpha =
            windowOf({.gtkApplicationId = "org.example.Alpha", .pid = pidOne});
        m_wm->activate({alpha});
        m_wm->setClientList({alpha});
        const QByteArray sessionType = qgetenv("XDG_SESSION_TYPE");
        // Set before the workspaces are made, so they meet a Wayland session from the start.
        qputenv("XDG_SESSION_TYPE", "wayland");
        // Static because a message handler is a plain function pointer: the lambda cannot capture,
        // but it can reach a static variable.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                if (type == QtWarningMsg && QByteArray(context.category) == "Workspace")
                    warnings.append(text);
            });
        {
            // Two workspaces live side by side, and a single warning is expected from both
            // together.
            LinuxWorkspace first;
            LinuxWorkspace second;
            QTRY_COMPARE(first.frontmostFollowing(), FrontmostFollowing::unsupported);
            QTRY_COMPARE(second.frontmostFollowing(), FrontmostFollowing::unsupported);
            QCOMPARE(first.frontmostApplication(), std::nullopt);
            QCOMPARE(second.runningApplications(QStringLiteral("org.example.Alpha")),
                     QList<RunningApplication>{});
        }
        qInstallMessageHandler(previous);
        qputenv("XDG_SESSION_TYPE", sessionType);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QLatin1String("Wayland")) &&
                     warnings.first().contains(QLatin1String("X11")),
                 qPrintable(warnings.first()));
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop without needing a GUI
// platform.
QTEST_GUILESS_MAIN(TestX11Tracker)
#include "tst_x11tracker.moc"
