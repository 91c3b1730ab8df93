// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "app/FadowApp.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/WindowSet.h"
#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "Shell.h"
#include "support/CaseFolder.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabReader.h"
#include "support/FakeUpdateFramework.h"
#include "support/FakeWorkspace.h"

#include <QApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace {

QList<HelpWindow *> helpWindows()
{
    QList<HelpWindow *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(window))
            found.append(help);
    }
    return found;
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

    CaseFolder dir;

private Q_SLOTS:
    void modelObjectsAreBuiltInOrderAndPublished()
    {
        {
            // The controller tells the watcher about the browser in front while it is built,
            // so the watcher must exist first.
            Shell shell(dir.iniPath(), AppVisibility::both, QStringLiteral("chromium"));
            QCOMPARE(FadowApp::sharedSettings(), &shell.app.settings());
            QCOMPARE(FadowApp::sharedController(), &shell.app.controller());
            QVERIFY(shell.app.browsers().isResolving());
            QCOMPARE(shell.app.controller().currentFrontmostBundleId(),
                     std::optional<QString>(QStringLiteral("chromium")));
        }
        QCOMPARE(FadowApp::sharedSettings(), nullptr);
        QCOMPARE(FadowApp::sharedController(), nullptr);
    }

    void mainWindowIdentityAndContent()
    {
        Shell shell(dir.iniPath());
        MainWindow &main = shell.windows.mainWindow();
        QCOMPARE(main.objectName(), QStringLiteral("fadow-settings"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Hushtone"));
        QCOMPARE(main.size(), QSize(920, 920));
        QVERIFY(main.isVisible());
        QVERIFY(!main.showsOnboarding());

        QAction *showOnboarding = shell.menuAction(QStringLiteral("Show Onboarding"));
        QVERIFY(showOnboarding);
        main.close();
        showOnboarding->trigger();
        QVERIFY(!shell.app.settings().hasCompletedOnboarding());
        QVERIFY(main.showsOnboarding());
        QVERIFY(main.isVisible());
        shell.app.settings().setHasCompletedOnboarding(true);
        QVERIFY(!main.showsOnboarding());
    }

    void helpWindowIsSingleInstance()
    {
        Shell shell(dir.iniPath());
        QAction *help = shell.menuAction(QStringLiteral("Hushtone Help"));
        QVERIFY(help);
        QCOMPARE(help->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Question));
        help->trigger();
        help->trigger();
        QCOMPARE(helpWindows().size(), 1);
        HelpWindow *window = helpWindows().first();
        QCOMPARE(window->objectName(), QStringLiteral("fadow-help"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Hushtone Help"));
        QCOMPARE(window->size(), QSize(640, 720));
    }

    void checkForUpdatesFollowsTheFramework()
    {
        Shell shell(dir.iniPath());
        QAction *check = shell.menuAction(QStringLiteral("Check for Updates…"));
        QVERIFY(check);
        QVERIFY(!check->isEnabled());
        shell.updates->setCanCheck(true);
        QVERIFY(check->isEnabled());
        check->trigger();
        QCOMPARE(shell.updates->checks, 1);
        shell.updates->setCanCheck(false);
        QVERIFY(!check->isEnabled());
    }

    void launchVisibility_data()
    {
        QTest::addColumn<AppVisibility>("visibility");
        QTest::addColumn<bool>("trayItem");
        QTest::newRow("both") << AppVisibility::both << true;
        QTest::newRow("dock only") << AppVisibility::dockOnly << false;
        QTest::newRow("menu bar only") << AppVisibility::menuBarOnly << true;
    }

    void launchVisibility()
    {
        QFETCH(AppVisibility, visibility);
        QFETCH(bool, trayItem);
        Shell shell(dir.iniPath(), visibility);
        QCOMPARE(shell.delegate.hasStatusItem(), trayItem);
    }

    void visibilityChangesAddOrRemoveOneTrayItem()
    {
        Shell shell(dir.iniPath(), AppVisibility::menuBarOnly);
        const QSystemTrayIcon *first = shell.delegate.trayIcon();
        QVERIFY(first);
        shell.app.settings().setVisibility(AppVisibility::both);
        QCOMPARE(shell.delegate.trayIcon(), first);
        shell.app.settings().setVisibility(AppVisibility::dockOnly);
        QVERIFY(!shell.delegate.hasStatusItem());
        shell.app.settings().setVisibility(AppVisibility::both);
        QVERIFY(shell.delegate.hasStatusItem());
        QCOMPARE(shell.delegate.trayIcon()->toolTip(), QStringLiteral("Hushtone: On — in colour"));
    }

    void trayItemTogglesTheMainWindow()
    {
        Shell shell(dir.iniPath());
        MainWindow &main = shell.windows.mainWindow();
        main.activateWindow();
        QTRY_VERIFY(main.isActiveWindow());
        shell.delegate.toggleSettingsWindow();
        QVERIFY(!main.isVisible());
        shell.delegate.toggleSettingsWindow();
        QVERIFY(main.isVisible());
    }

    void aClosedWindowKeepsNoBuffers()
    {
        Shell shell(dir.iniPath());
        MainWindow &main = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.backingStore());
        main.close();
        QTRY_VERIFY(!main.windowHandle());
        QVERIFY(!main.backingStore());
        shell.windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.backingStore());
        QVERIFY(!main.grab().isNull());
    }

    void closingEveryWindowKeepsRunning()
    {
        Shell shell(dir.iniPath());
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        shell.windows.openWindow(QStringLiteral("fadow-help"));
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        QTest::qWait(20);
        QCOMPARE(quitting.size(), 0);
        QVERIFY(!QApplication::quitOnLastWindowClosed());
    }

    // The Quit command ends the event loop; leaving it runs the quit step once.
    void quitLeavesTheScreenInColour()
    {
        Shell shell(dir.iniPath());
        shell.app.settings().setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shell.filterState->enabled);
        QAction *quit = shell.menuAction(QStringLiteral("Quit"));
        QVERIFY(quit);
        quit->trigger();
        QTimer guard; // ends the loop if the command did not
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
        guard.start(5000);
        QCoreApplication::exec();
        QVERIFY(guard.isActive());
        QVERIFY(!shell.filterState->enabled);
        QCOMPARE(shell.filterState->setCount(), 2);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
