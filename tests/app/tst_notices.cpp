// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BackgroundNotice.h"
#include "app/FailureNotice.h"
#include "app/HelpWindow.h"
#include "BackgroundPortalStandIn.h"
#include "engine/ColorFilterController.h"
#include "FakeTrayHost.h"
#include "NotificationServerStandIn.h"
#include "platform/linux/session/BackgroundPortal.h"
#include "platform/linux/session/DesktopNotifications.h"
#include "platform/linux/session/PortalAutostart.h"
#include "Shell.h"
#include "support/CaseFolder.h"
#include "support/PrivateSession.h"

#include <QApplication>
#include <QTest>

namespace {

bool helpWindowShown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<HelpWindow *>(window) && window->isVisible())
            return true;
    }
    return false;
}

// Assigns a setting again, which makes the controller evaluate and, while its last switch
// failed, try the same switch once more.
void evaluateAgain(Shell &shell)
{
    shell.app.settings().setWebsiteHosts(shell.app.settings().websiteHosts());
}

} // namespace

// The program's notifications, sent to a notification server of the test's own on the
// private session bus: when they are sent, how often, and what their buttons do.
class TestNotices : public QObject {
    Q_OBJECT

    CaseFolder m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(insidePrivateSession());
        QCoreApplication::setApplicationName(QStringLiteral("Hushtone"));
    }

    // One notification for each run of failed switches that no window shows, whatever the
    // number of failed switches in it; its button opens Help.
    void failedSwitchNotifiesOncePerRunOfFailures()
    {
        NotificationServerStandIn server;
        QVERIFY(server.isRegistered());
        FakeTrayHost tray(true);
        Shell shell(m_dir.iniPath(), AppVisibility::both, std::nullopt, {&tray, nullptr});
        DesktopNotifications notifications;
        FailureNotice notice(shell.windows.context(), notifications);
        shell.windows.mainWindow().close();

        shell.filterState->ignoresWrites = true;
        shell.app.settings().setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shell.app.controller().lastRunFailed());
        QTRY_COMPARE(server.shown().size(), 1);
        const NotificationServerStandIn::Shown first = server.shown().constFirst();
        QCOMPARE(first.title, QStringLiteral("Hushtone couldn't switch the filter"));
        QCOMPARE(first.appName, QStringLiteral("Hushtone"));
        QVERIFY(first.actions.contains(QStringLiteral("Open Help")));

        const int tries = shell.filterState->setCount();
        evaluateAgain(shell);
        QTRY_COMPARE(shell.filterState->setCount(), tries + 1);
        QVERIFY(shell.app.controller().lastRunFailed());
        QTest::qWait(50);
        QCOMPARE(server.shown().size(), 1);

        // The run ends with a switch that works; the next failure starts another.
        shell.filterState->ignoresWrites = false;
        evaluateAgain(shell);
        QTRY_VERIFY(!shell.app.controller().lastRunFailed());
        shell.filterState->ignoresWrites = true;
        shell.app.settings().setMode(FilterMode::filterOnlyIn);
        QTRY_VERIFY(shell.app.controller().lastRunFailed());
        QTRY_COMPARE(server.shown().size(), 2);

        QVERIFY(!helpWindowShown());
        server.press(server.shown().constLast().id, QStringLiteral("help"));
        QTRY_VERIFY(helpWindowShown());
    }

    // A window on screen shows the failure in its banner; the desktop is not told as well.
    void failureWithAWindowOnScreenSendsNothing()
    {
        NotificationServerStandIn server;
        FakeTrayHost tray(true);
        Shell shell(m_dir.iniPath(), AppVisibility::both, std::nullopt, {&tray, nullptr});
        DesktopNotifications notifications;
        FailureNotice notice(shell.windows.context(), notifications);
        QVERIFY(shell.windows.mainWindow().isVisible());
        shell.filterState->ignoresWrites = true;
        shell.app.settings().setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shell.app.controller().lastRunFailed());
        QTest::qWait(100);
        QCOMPARE(server.shown().size(), 0);
    }

    void closingTheWindow_data()
    {
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<int>("notices");
        QTest::addColumn<QStringList>("actions");
        const QStringList buttons{QStringLiteral("actions"), QStringLiteral("body")};
        QTest::newRow("no tray") << false << buttons << 1
                                 << QStringList{
                                        QStringLiteral("default"), QStringLiteral("Open Hushtone"),
                                        QStringLiteral("open"),    QStringLiteral("Open Hushtone"),
                                        QStringLiteral("quit"),    QStringLiteral("Quit Hushtone")};
        QTest::newRow("no tray, a server without buttons")
            << false << QStringList{QStringLiteral("body")} << 1 << QStringList();
        QTest::newRow("tray item shown") << true << buttons << 0 << QStringList();
    }

    // Closing the window leaves Hushtone switching; without a tray item the first close of
    // the run says so, once.
    void closingTheWindow()
    {
        QFETCH(bool, trayShown);
        QFETCH(QStringList, capabilities);
        QFETCH(int, notices);
        QFETCH(QStringList, actions);
        NotificationServerStandIn server(capabilities);
        FakeTrayHost tray(trayShown);
        Shell shell(m_dir.iniPath(), AppVisibility::both, std::nullopt, {&tray, nullptr});
        DesktopNotifications notifications;
        BackgroundNotice notice(shell.windows.context(), notifications,
                                [&shell] { return shell.delegate.isTrayItemShown(); });
        MainWindow &main = shell.windows.mainWindow();

        main.close();
        QTRY_COMPARE(server.shown().size(), notices);
        QTest::qWait(50);
        QCOMPARE(server.shown().size(), notices);
        if (notices) {
            QCOMPARE(server.shown().constFirst().title, QStringLiteral("Hushtone keeps working"));
            QCOMPARE(server.shown().constFirst().actions, actions);
        }

        // Still switching with no window.
        shell.app.settings().setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shell.filterState->enabled);

        shell.windows.openWindow(QStringLiteral("fadow-settings"));
        main.close();
        QTest::qWait(50);
        QCOMPARE(server.shown().size(), notices);

        if (notices && !actions.isEmpty()) {
            server.press(server.shown().constFirst().id, QStringLiteral("open"));
            QTRY_VERIFY(main.isVisible());
        }
    }

    // A sandboxed program asks the background portal instead, which lists it with a status
    // line; the request keeps the start-at-login choice, and nothing is notified.
    void closingTheWindowInASandboxTellsThePortal()
    {
        NotificationServerStandIn server;
        BackgroundPortalStandIn desktopPortal;
        QVERIFY(desktopPortal.isRegistered());
        BackgroundPortal portal(true);
        QVERIFY(portal.isOffered());
        QVERIFY(portal.takesStatus());
        FakeTrayHost tray(false);
        DefaultsStore defaults(m_dir.filePath(QStringLiteral("sandboxed.ini")));
        PortalAutostart loginStart(portal, defaults);
        Shell shell(m_dir.iniPath(), AppVisibility::both, std::nullopt, {&tray, &loginStart});
        DesktopNotifications notifications;
        BackgroundNotice notice(
            shell.windows.context(), notifications,
            [&shell] { return shell.delegate.isTrayItemShown(); }, &portal);

        QVERIFY(!loginStart.isEnabled());
        QVERIFY(loginStart.setEnabled(true));
        QTRY_VERIFY(loginStart.isEnabled());
        QCOMPARE(desktopPortal.requests().size(), 1);
        QCOMPARE(desktopPortal.requests()
                     .constFirst()
                     .value(QStringLiteral("commandline"))
                     .toStringList(),
                 QStringList({QStringLiteral("hushtone"), QStringLiteral("--background")}));

        shell.windows.mainWindow().close();
        QTRY_COMPARE(desktopPortal.statuses().size(), 1);
        QCOMPARE(desktopPortal.statuses().constFirst(),
                 QStringLiteral("Switching the grayscale filter as you work"));
        QCOMPARE(desktopPortal.requests().size(), 2);
        QVERIFY(desktopPortal.requests().constLast().value(QStringLiteral("autostart")).toBool());
        QVERIFY(loginStart.isEnabled());
        QTest::qWait(50);
        QCOMPARE(server.shown().size(), 0);
    }
};

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
