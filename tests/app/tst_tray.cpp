// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayItem.h"
#include "app/TrayState.h"
#include "engine/ColorFilterController.h"
#include "PanelView.h"
#include "platform/linux/session/AutostartEntry.h"
#include "platform/linux/session/StatusNotifierHostWatch.h"
#include "platform/linux/session/TrayHostWatcher.h"
#include "platform/linux/session/XEmbedTrayWatch.h"
#include "Shell.h"
#include "StatusNotifierWatcherStandIn.h"
#include "support/CaseFolder.h"
#include "support/PrivateSession.h"
#include "ui/main/FooterView.h"
#include "ui/main/PausedUntilText.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Whether the window asks to be left out of the taskbar, as the window manager reads it.
bool skipsTaskbar(QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput().contains("_NET_WM_STATE_SKIP_TASKBAR");
}

// The state icons where the package installs them, so the item names themed icons.
void installStateIcons()
{
    const QString folder =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/icons/hicolor/symbolic/apps");
    QDir().mkpath(folder);
    for (TrayState state :
         {TrayState::onGray, TrayState::onColour, TrayState::off, TrayState::failed}) {
        const QString name = trayStateIconName(state) + QStringLiteral(".svg");
        QFile::copy(QStringLiteral(":/app/tray/") + name, folder + u'/' + name);
    }
}

// Counts the signals it is connected to.
class SignalCount final : public QObject {
    Q_OBJECT

public:
    int count() const { return m_count; }

public Q_SLOTS:
    void seen() { ++m_count; }

private:
    int m_count = 0;
};

} // namespace

// The tray item as a panel sees it, against a StatusNotifierWatcher of the test's own on the
// private session bus: registration, properties, the dbusmenu layout and its clicks, and a
// panel that starts after the program or restarts.
class TestTray : public QObject {
    Q_OBJECT

    CaseFolder m_dir;
    StatusNotifierWatcherStandIn m_panel;

    // Start at login through an autostart folder of the test's own.
    AutostartEntry loginStartInTheCaseFolder() const
    {
        return AutostartEntry(m_dir.filePath(QStringLiteral("autostart")),
                              QStringLiteral("app.hushtone.Hushtone"),
                              QStringLiteral("/usr/bin/hushtone"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(insidePrivateSession());
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        installStateIcons();
    }

    void cleanup()
    {
        m_panel.stop();
        m_panel.setHostRegistered(true, false);
    }

    // The watcher's announcements are followed without Qt's check of their sender: one from
    // any other client on the bus must not change the answer.
    void onlyTheWatchersOwnAnnouncementsCount()
    {
        m_panel.setHostRegistered(false, false);
        QVERIFY(m_panel.start());
        StatusNotifierHostWatch watch;
        QVERIFY(!watch.isAvailable());
        m_panel.setHostRegistered(true, false);

        QDBusConnection impostor =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
        const auto leave =
            qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("impostor")); });
        // The watch's connection hands an announcement to all its followers at once: once
        // the test's own has it, the watch has had it too.
        SignalCount seen;
        QVERIFY(QDBusConnection::sessionBus().connect(
            QString(), QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.kde.StatusNotifierWatcher"),
            QStringLiteral("StatusNotifierHostRegistered"), &seen, SLOT(seen())));
        QVERIFY(impostor.send(
            QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       QStringLiteral("StatusNotifierHostRegistered"))));
        QTRY_COMPARE(seen.count(), 1);
        QCoreApplication::processEvents();
        // A question the announcement made the watch ask is answered before this one.
        QDBusMessage version = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.StatusNotifierWatcher"),
            QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        version.setArguments(
            {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("ProtocolVersion")});
        // Asked as the watch asks its own: Qt sends a blocking call ahead of the messages it
        // has queued.
        QDBusPendingCall answer = QDBusConnection::sessionBus().asyncCall(version);
        answer.waitForFinished();
        QCOMPARE(answer.reply().type(), QDBusMessage::ReplyMessage);
        QCoreApplication::processEvents();
        QVERIFY(!watch.isAvailable());

        m_panel.setHostRegistered(true, true);
        QTRY_VERIFY(watch.isAvailable());
    }

    // Qt settles how it reaches a tray when it makes the first icon, once per process; the
    // program waits for a tray before it makes one, so a panel that starts later still
    // gets a D-Bus item, and a panel that restarts gets it again.
    void itemFollowsAPanelThatStartsLaterAndRestarts()
    {
        TrayHostWatcher tray;
        Shell shell(m_dir.iniPath(), AppVisibility::both, std::nullopt, {&tray, nullptr});
        QVERIFY(shell.delegate.hasStatusItem());
        QVERIFY(!shell.delegate.isTrayItemShown());
        QVERIFY(!shell.delegate.trayIcon());

        QVERIFY(m_panel.start());
        QTRY_COMPARE(m_panel.items().size(), 1);
        QVERIFY(shell.delegate.isTrayItemShown());
        const QSystemTrayIcon *icon = shell.delegate.trayIcon();

        m_panel.stop();
        QTRY_VERIFY(!tray.isAvailable());
        QVERIFY(!shell.delegate.isTrayItemShown());
        QVERIFY(m_panel.start());
        QTRY_COMPARE(m_panel.items().size(), 1);
        QTRY_VERIFY(shell.delegate.isTrayItemShown());
        QCOMPARE(shell.delegate.trayIcon(), icon);
    }

    void menuSaysTheStateAndSwitches()
    {
        QVERIFY(m_panel.start());
        TrayHostWatcher tray;
        AutostartEntry loginStart = loginStartInTheCaseFolder();
        Shell shell(m_dir.iniPath(), AppVisibility::both, std::nullopt, {&tray, &loginStart});
        shell.app.settings().setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shell.filterState->enabled);
        QTRY_COMPARE(m_panel.items().size(), 1);
        const PanelView view(m_panel.items().constFirst());

        QStringList labels;
        for (const PanelView::Entry &entry : view.menu())
            labels.append(entry.separator ? QStringLiteral("—") : entry.label);
        QCOMPARE(
            labels,
            QStringList({QStringLiteral("On — gray now"), QStringLiteral("Turn Hushtone Off"),
                         QStringLiteral("Pause for 15 minutes"), QStringLiteral("Pause for 1 hour"),
                         QStringLiteral("Pause until tomorrow"), QStringLiteral("Resume"),
                         QStringLiteral("—"), QStringLiteral("Open Hushtone"),
                         QStringLiteral("Help"), QStringLiteral("Start at Login"),
                         QStringLiteral("—"), QStringLiteral("Quit")}));
        QVERIFY(!view.entry(QStringLiteral("On — gray now"))->enabled);
        QCOMPARE(view.iconName(), QStringLiteral("app.hushtone.Hushtone-symbolic"));
        QCOMPARE(view.toolTip(), QStringLiteral("Hushtone: On — gray now"));
        QVERIFY(!view.entry(QStringLiteral("Resume"))->enabled);

        // A pause gives colour at once and says until when; Resume ends it.
        QVERIFY(view.click(QStringLiteral("Pause for 15 minutes")));
        QTRY_VERIFY(!shell.filterState->enabled);
        QVERIFY(shell.app.settings().pause());
        const QString paused =
            QStringLiteral("Paused ") + pausedUntilText(shell.app.settings().pause()->until);
        QTRY_VERIFY(view.entry(paused));
        QTRY_COMPARE(view.iconName(), QStringLiteral("app.hushtone.Hushtone-off-symbolic"));
        QCOMPARE(view.toolTip(), QStringLiteral("Hushtone: ") + paused);
        QVERIFY(shell.app.settings().isEnabled());
        QVERIFY(view.entry(QStringLiteral("Resume"))->enabled);
        QVERIFY(view.click(QStringLiteral("Resume")));
        QTRY_VERIFY(shell.filterState->enabled);
        QTRY_VERIFY(view.entry(QStringLiteral("On — gray now")));

        QVERIFY(view.click(QStringLiteral("Turn Hushtone Off")));
        QTRY_VERIFY(!shell.app.settings().isEnabled());
        QTRY_VERIFY(!shell.filterState->enabled);
        QTRY_VERIFY(view.entry(QStringLiteral("Off")));
        QVERIFY(view.entry(QStringLiteral("Turn Hushtone On")));
        QTRY_COMPARE(view.iconName(), QStringLiteral("app.hushtone.Hushtone-off-symbolic"));
        QCOMPARE(view.toolTip(), QStringLiteral("Hushtone: Off"));

        QVERIFY(view.click(QStringLiteral("Turn Hushtone On")));
        QTRY_VERIFY(shell.filterState->enabled);
        QTRY_VERIFY(view.entry(QStringLiteral("On — gray now")));

        shell.windows.mainWindow().close();
        QVERIFY(view.click(QStringLiteral("Open Hushtone")));
        QTRY_VERIFY(shell.windows.mainWindow().isVisible());
    }

    void failedSwitchShowsInTheTray()
    {
        QVERIFY(m_panel.start());
        TrayHostWatcher tray;
        Shell shell(m_dir.iniPath(), AppVisibility::menuBarOnly, std::nullopt, {&tray, nullptr});
        QTRY_COMPARE(m_panel.items().size(), 1);
        const PanelView view(m_panel.items().constFirst());
        QTRY_VERIFY(view.entry(QStringLiteral("On — in colour")));
        QCOMPARE(view.iconName(), QStringLiteral("app.hushtone.Hushtone-symbolic"));

        shell.filterState->ignoresWrites = true;
        shell.app.settings().setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shell.app.controller().lastRunFailed());
        QTRY_VERIFY(view.entry(QStringLiteral("Couldn't switch the filter")));
        QTRY_COMPARE(view.iconName(), QStringLiteral("app.hushtone.Hushtone-failed-symbolic"));
        QCOMPARE(view.toolTip(), QStringLiteral("Hushtone: Couldn't switch the filter"));
    }

    // The mark is the file's: removed elsewhere, the menu shows it off when next opened.
    void startAtLoginFromTheTray()
    {
        QVERIFY(m_panel.start());
        TrayHostWatcher tray;
        AutostartEntry loginStart = loginStartInTheCaseFolder();
        Shell shell(m_dir.iniPath(), AppVisibility::both, std::nullopt, {&tray, &loginStart});
        QTRY_COMPARE(m_panel.items().size(), 1);
        const PanelView view(m_panel.items().constFirst());
        const QString startAtLogin = QStringLiteral("Start at Login");
        QCOMPARE(view.entry(startAtLogin)->toggleType, QStringLiteral("checkmark"));
        QCOMPARE(view.entry(startAtLogin)->toggleState, 0);

        QVERIFY(view.click(startAtLogin));
        QTRY_VERIFY(QFile::exists(loginStart.path()));
        QTRY_COMPARE(view.entry(startAtLogin)->toggleState, 1);

        QVERIFY(QFile::remove(loginStart.path()));
        view.aboutToShow();
        QTRY_COMPARE(view.entry(startAtLogin)->toggleState, 0);

        // The application menu offers the same, read from the same file.
        QAction *menuItem = shell.menuAction(startAtLogin);
        QVERIFY(menuItem);
        QVERIFY(menuItem->isCheckable());
        menuItem->trigger();
        QVERIFY(QFile::exists(loginStart.path()));
        QVERIFY(menuItem->isChecked());
        view.aboutToShow();
        QTRY_COMPARE(view.entry(startAtLogin)->toggleState, 1);
    }

    // Without a tray "Tray only" keeps the taskbar entry, or the program could not be found
    // again; a tray that appears later takes over.
    void trayOnlyWithoutATrayKeepsTheTaskbarEntry()
    {
        TrayHostWatcher tray;
        Shell shell(m_dir.iniPath(), AppVisibility::menuBarOnly, std::nullopt, {&tray, nullptr});
        MainWindow &main = shell.windows.mainWindow();
        QVERIFY(!skipsTaskbar(main));
        QAction *noTray = nullptr;
        for (QAction *action : main.findChild<FooterView *>()->visibilityMenu()->actions()) {
            if (action->text() == QStringLiteral("This desktop has no tray"))
                noTray = action;
        }
        QVERIFY(noTray);
        QVERIFY(noTray->isVisible());

        QVERIFY(m_panel.start());
        QTRY_VERIFY(shell.delegate.isTrayItemShown());
        QTRY_VERIFY(skipsTaskbar(main));
        QVERIFY(!noTray->isVisible());
        m_panel.stop();
        QTRY_VERIFY(!skipsTaskbar(main));
        QVERIFY(noTray->isVisible());
    }

    // The panel is asked without waiting, but "Tray only" reads its answer before the first
    // window: with a panel running, the window is never listed in the taskbar.
    void trayOnlyWithAPanelKeepsOutOfTheTaskbarFromTheStart()
    {
        QVERIFY(m_panel.start());
        TrayHostWatcher tray;
        QVERIFY(!tray.hasAnswered());
        Shell shell(m_dir.iniPath(), AppVisibility::menuBarOnly, std::nullopt, {&tray, nullptr});
        QVERIFY(skipsTaskbar(shell.windows.mainWindow()));
        QVERIFY(shell.delegate.isTrayItemShown());
        QTRY_COMPARE(m_panel.items().size(), 1);
    }

    // An XEmbed tray (Debian's trayer) starting and quitting on the X server.
    void xembedTrayManagerIsFollowed()
    {
        // Debian dropped trayer after 12, and the suite starts no other XEmbed tray.
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            QSKIP("trayer is not installed: no XEmbed tray to start on this system");
        XEmbedTrayWatch watch;
        QVERIFY(!watch.isAvailable());
        QProcess trayer;
        const auto startTrayer = [&trayer] {
            trayer.start(QStringLiteral("trayer"),
                         {QStringLiteral("--SetDockType"), QStringLiteral("false")});
            return trayer.waitForStarted();
        };
        QVERIFY(startTrayer());
        QTRY_VERIFY_WITH_TIMEOUT(watch.isAvailable(), 10000);
        trayer.terminate();
        QVERIFY(trayer.waitForFinished(5000));
        QTRY_VERIFY(!watch.isAvailable());
        // A tray that comes back is seen again, and one already running when the program
        // starts is there from the first answer.
        QVERIFY(startTrayer());
        QTRY_VERIFY_WITH_TIMEOUT(watch.isAvailable(), 10000);
        QVERIFY(XEmbedTrayWatch().isAvailable());
        // Its answer also comes by itself, without a reader waiting for it.
        XEmbedTrayWatch unread;
        QSignalSpy answered(&unread, &XEmbedTrayWatch::answered);
        QTRY_VERIFY(unread.hasAnswered());
        QCOMPARE(answered.count(), 1);
        QVERIFY(unread.isAvailable());
        trayer.terminate();
        QVERIFY(trayer.waitForFinished(5000));
        QTRY_VERIFY(!watch.isAvailable());
    }
};

int main(int argc, char *argv[])
{
    // The tray item exists only on a real window system; the private session's X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tray.moc"
