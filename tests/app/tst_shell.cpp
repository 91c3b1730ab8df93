// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "app/FadowApp.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/ShortcutActions.h"
#include "app/ShortcutDialog.h"
#include "app/TrayMenu.h"
#include "app/WindowSet.h"
#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "engine/PauseSchedule.h"
#include "model/AppSettings.h"
#include "platform/GlobalShortcutsLookup.h"
#include "Shell.h"
#include "support/CaseFolder.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"
#include "support/FakeGlobalShortcuts.h"
#include "support/FakeUpdateFramework.h"
#include "support/FakeWorkspace.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/main/FooterView.h"
#include "ui/main/HeaderView.h"
#include "ui/main/PausedUntilText.h"

#include <QApplication>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace {

// Searches all the application's top-level widgets instead of asking the shell, so a second help
// window would be found and counted. Hidden windows are in the list too, because Qt lists
// top-level widgets whether they are shown or not.
QList<HelpWindow *> helpWindows()
{
    QList<HelpWindow *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(window))
            found.append(help);
    }
    return found;
}

// The font files this process has mapped: a font engine maps its file while it lives.
QStringList mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A failed open returns an entry, not an empty list: an empty list means that no font is
    // mapped, and the fonts test would then pass without having looked.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // The path is the last column of a mapping, so it runs from the first slash to the end of
        // the line: "7f10-7f20 r--p 0 08:01 42 /fonts/a.ttf" gives "/fonts/a.ttf". Anonymous
        // mappings have no slash, and libraries fail the suffix test.
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && (line.endsWith(".otf") || line.endsWith(".ttf")))
            files.append(QString::fromLocal8Bit(line.mid(path)));
    }
    // One file can be mapped in several pieces, each with a line of its own.
    files.removeDuplicates();
    return files;
}

// Text in the proportional and the monospaced faces, in a part of the window that does not
// animate.
QWidget &footer(MainWindow &window)
{
    // The window must have built its footer already, since the result of the search is
    // dereferenced unchecked.
    return *window.findChild<FooterView *>();
}

} // namespace

// Drives the shell the way a user does, through menu actions, clicks, keys and settings, and then
// compares what the windows, the tray and the fakes report. Tests of the whole program build a
// Shell on the stack, so windows and shared pointers go when the test ends; most shortcut dialog
// tests need only the dialog and a fake. Results that depend on the event loop are awaited with
// QTRY or a signal spy, while the plain comparisons require the change to have happened within the
// call.
class TestShell : public QObject {
    Q_OBJECT

    CaseFolder m_dir;

private Q_SLOTS:
    void modelObjectsAreBuiltInOrderAndPublished()
    {
        {
            // The controller tells the watcher about the browser in front while it is built,
            // so the watcher must exist first.
            Shell shell(m_dir.iniPath(), AppVisibility::both, QStringLiteral("chromium"));
            QCOMPARE(FadowApp::sharedSettings(), &shell.app.settings());
            QCOMPARE(FadowApp::sharedController(), &shell.app.controller());
            QVERIFY(shell.app.browsers().isResolving());
            // No event has been processed since the constructor, so the identifier must have
            // reached the controller during construction.
            QCOMPARE(shell.app.controller().currentFrontmostBundleId(),
                     std::optional<QString>(QStringLiteral("chromium")));
        }
        // The inner scope has destroyed the Shell. The shared pointers must be null again, or code
        // reached by a later test could follow them to dead objects.
        QCOMPARE(FadowApp::sharedSettings(), nullptr);
        QCOMPARE(FadowApp::sharedController(), nullptr);
    }

    void mainWindowIdentityAndContent()
    {
        Shell shell(m_dir.iniPath());
        MainWindow &main = shell.windows.mainWindow();
        QCOMPARE(main.objectName(), QStringLiteral("fadow-settings"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Hushtone"));
        QCOMPARE(main.size(), QSize(920, 920));
        QVERIFY(main.isVisible());
        QVERIFY(!main.showsOnboarding());

        QAction *showOnboarding = shell.menuAction(QStringLiteral("Show Onboarding"));
        QVERIFY(showOnboarding);
        // Closing first gives the visibility check below its meaning: the action has to bring the
        // window back, not just change its content.
        main.close();
        showOnboarding->trigger();
        QVERIFY(!shell.app.settings().hasCompletedOnboarding());
        QVERIFY(main.showsOnboarding());
        QVERIFY(main.isVisible());
        // The window follows the setting in both directions: the menu action cleared it and
        // onboarding appeared, and setting it again removes onboarding.
        shell.app.settings().setHasCompletedOnboarding(true);
        QVERIFY(!main.showsOnboarding());
    }

    void pausedUntilInWords_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("until");
        QTest::addColumn<QString>("words");
        const QDate today(2026, 12, 20);
        const QDateTime afternoon(today, QTime(15, 10));
        // The end falls on the same date as now, so the time alone is enough.
        QTest::newRow("later today")
            << afternoon << QDateTime(today, QTime(15, 25)) << "until 15:25";
        // An end at exactly 00:00 of the next day drops the time, unlike any later moment of that
        // day.
        QTest::newRow("the next midnight")
            << afternoon << QDateTime(today.addDays(1), QTime(0, 0)) << "until tomorrow";
        // The calendar date decides, not the length of the pause: 23:50 plus 15 minutes is 00:05
        // on the next date, so the words say tomorrow and keep the time.
        QTest::newRow("past midnight")
            << QDateTime(today, QTime(23, 50)) << QDateTime(today.addDays(1), QTime(0, 5))
            << "until tomorrow, 00:05";
        // Three days after 20 December is the 23rd, too far for "tomorrow", so the full date is
        // given. Its day-first order comes from the locale that the test sets.
        QTest::newRow("days ahead")
            << afternoon << QDateTime(today.addDays(3), QTime(9, 0)) << "until 23/12/2026, 09:00";
    }

    void pausedUntilInWords()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, until);
        QFETCH(QString, words);
        // The expected words hold only for this locale's date order and 24-hour clock, so the test
        // doesn't depend on the machine's own settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The rows are in local time but are handed over in UTC, so the function has to convert to
        // local time before it compares dates or prints hours.
        QCOMPARE(pausedUntilText(until.toUTC(), now.toUTC()), words);
        // The default locale belongs to the whole process, and later tests format text as well.
        QLocale::setDefault(QLocale::system());
    }

    // The application menu, the tray menu and the header say the same about a pause, and
    // each of them can end it.
    void pauseIsShownAndEndedFromTheMenusTheTrayAndTheHeader()
    {
        Shell shell(m_dir.iniPath());
        AppSettings &settings = shell.app.settings();
        // A tray menu of the test's own, built on the same window context as the shell. It has to
        // follow the settings without being told by the test.
        TrayMenu tray(shell.windows.context());
        // Looks the action up by its exact text at each call, so the result is current even if the
        // menu changes its entries. It returns null when no text matches, and the callers below
        // use the result unchecked.
        const auto trayAction = [&tray](const QString &text) -> QAction * {
            for (QAction *action : tray.actions()) {
                if (action->text() == text)
                    return action;
            }
            return nullptr;
        };
        auto *header = shell.windows.mainWindow().findChild<HeaderView *>();
        QVERIFY(header);
        QAction *pauseFromMenu = shell.menuAction(QStringLiteral("Pause for 15 minutes"));
        QAction *resumeFromMenu = shell.menuAction(QStringLiteral("Resume"));
        QVERIFY(pauseFromMenu && resumeFromMenu);
        QVERIFY(!resumeFromMenu->isEnabled());
        QVERIFY(!trayAction(QStringLiteral("Resume"))->isEnabled());
        // isHidden() reads the link's own state, whereas isVisible() would also depend on whether
        // its parents are on screen.
        QVERIFY(header->resumeLink()->isHidden());

        pauseFromMenu->trigger();
        QVERIFY(settings.pause());
        const QDateTime until = settings.pause()->until;
        // The end should be 900 seconds away. A few seconds of tolerance cover the time that
        // passes between the trigger and this check.
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(until) - 15 * 60) < 5);
        QCOMPARE(header->statusText()->text(), QStringLiteral("Hushtone is paused"));
        QCOMPARE(header->statusCaption()->text(), pausedUntilText(until).toUpper());
        QVERIFY(!header->resumeLink()->isHidden());
        // The first tray entry is the status line, and its text changes with the state.
        QCOMPARE(tray.actions().first()->text(),
                 QStringLiteral("Paused ") + pausedUntilText(until));
        QVERIFY(resumeFromMenu->isEnabled());
        resumeFromMenu->trigger();
        QVERIFY(!settings.pause());
        QCOMPARE(header->statusText()->text(), QStringLiteral("Hushtone is on"));

        // This pause starts in the tray and ends in the header, while the one before started and
        // ended in the application menu. Each place must notice a change made in another.
        trayAction(QStringLiteral("Pause until tomorrow"))->trigger();
        // This end is a fixed moment, not an offset from the time of the click, so it can be
        // compared exactly.
        QCOMPARE(settings.pause()->until,
                 PauseSchedule::startOfNextDay(QDateTime::currentDateTimeUtc()));
        // The pause ends at midnight, so the wording carries no time.
        QCOMPARE(tray.actions().first()->text(), QStringLiteral("Paused until tomorrow"));
        QTest::mouseClick(header->resumeLink(), Qt::LeftButton);
        QVERIFY(!settings.pause());
        QCOMPARE(tray.actions().first()->text(), QStringLiteral("On — in colour"));
        // A pause is kept apart from the on/off setting: ending it returns to "on" because it
        // never switched Hushtone off.
        QVERIFY(settings.isEnabled());

        trayAction(QStringLiteral("Pause for 1 hour"))->trigger();
        trayAction(QStringLiteral("Resume"))->trigger();
        QVERIFY(!settings.pause());

        // Pausing means nothing while Hushtone is off.
        settings.setIsEnabled(false);
        QVERIFY(!pauseFromMenu->isEnabled());
        QVERIFY(!trayAction(QStringLiteral("Pause for 1 hour"))->isEnabled());
    }

    void shortcutsTurnOnAndOffAndPause()
    {
        Shell shell(m_dir.iniPath());
        AppSettings &settings = shell.app.settings();
        // True makes a fake whose keys are chosen in the program's own dialog; false makes one
        // where the desktop chooses them.
        FakeGlobalShortcuts shortcuts(true);
        // Connects the key presses to the settings and the pause, so it has to come before the
        // first press.
        followShortcuts(shortcuts, settings, shell.app.pause());
        // A fresh settings file starts with Hushtone on, so the first toggle turns it off.
        shortcuts.press(ShortcutAction::toggle);
        QVERIFY(!settings.isEnabled());
        // A pause means nothing while Hushtone is off.
        shortcuts.press(ShortcutAction::pauseFor15Minutes);
        QVERIFY(!settings.pause());
        shortcuts.press(ShortcutAction::toggle);
        QVERIFY(settings.isEnabled());
        shortcuts.press(ShortcutAction::pauseFor15Minutes);
        QVERIFY(settings.pause());
        // 900 seconds are the 15 minutes of the action, with the same tolerance as in the menu
        // test.
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(settings.pause()->until) - 900) < 5);
    }

    // Where nothing can take keys, the dialog gives the commands to bind in the desktop's own
    // settings; it is what the application menu opens.
    void shortcutDialogWithoutAWayShowsTheCommands()
    {
        Shell shell(m_dir.iniPath());
        QAction *open = shell.menuAction(QStringLiteral("Keyboard Shortcut…"));
        QVERIFY(open);
        open->trigger();
        auto *dialog = shell.windows.mainWindow().findChild<ShortcutDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        // Opening it a second time must reuse the dialog. The count below includes hidden
        // children, so a leftover copy would show up as well.
        open->trigger();
        QCOMPARE(shell.windows.mainWindow().findChildren<ShortcutDialog *>().size(), 1);
        QVERIFY(dialog->message()->text().contains(QStringLiteral("keyboard settings")));
        QStringList commands;
        for (const QLineEdit *command : dialog->findChildren<QLineEdit *>()) {
            // Commands are shown in read-only fields. The filter keeps out editable ones, such as
            // the line edit that Qt places inside a key sequence field.
            if (command->isReadOnly())
                commands.append(command->text());
        }
        QCOMPARE(commands, QStringList({QStringLiteral("hushtone --toggle"),
                                        QStringLiteral("hushtone --pause 15")}));
    }

    void shortcutDialogBindsTheKeysTyped()
    {
        FakeGlobalShortcuts shortcuts(true);
        // The fake will turn down this combination, which stands for keys that the desktop doesn't
        // grant.
        shortcuts.refused = QStringList{QStringLiteral("Ctrl+Alt+X")};
        ShortcutDialog dialog(&shortcuts);
        dialog.show();
        QList<QKeySequenceEdit *> edits = dialog.findChildren<QKeySequenceEdit *>();
        QCOMPARE(edits.size(), 2);
        // The first field belongs to the toggle action, as the check of its keys below shows.
        edits[0]->setFocus();
        QTest::keyClick(edits[0], Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
        // A key sequence field waits a moment after the last key in case more follow, and only
        // then finishes its edit. The binding therefore arrives late and has to be awaited.
        QTRY_COMPARE_WITH_TIMEOUT(shortcuts.keys(ShortcutAction::toggle),
                                  QStringLiteral("Ctrl+Alt+G"), 5000);

        edits[0]->clear();
        QTest::keyClick(edits[0], Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.message()->text().contains(QStringLiteral("can't be used")),
                                 5000);
        // The field shows the keys that are still bound.
        QCOMPARE(shortcuts.keys(ShortcutAction::toggle), QString());
        QCOMPARE(edits[0]->keySequence(), QKeySequence());
    }

    void shortcutDialogAsksTheDesktopWhereItBindsTheKeys()
    {
        FakeGlobalShortcuts shortcuts(false);
        ShortcutDialog dialog(&shortcuts);
        // The labels are collected once and read again later, so the dialog has to update the text
        // of the existing label when keys arrive, not replace the label.
        QList<QLabel *> labels = dialog.findChildren<QLabel *>();
        const auto shown = [&labels](const QString &text) {
            return std::any_of(labels.cbegin(), labels.cend(),
                               [&text](const QLabel *label) { return label->text() == text; });
        };
        QVERIFY(shown(QStringLiteral("No keys yet")));
        QPushButton *choose = nullptr;
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Choose Keys…"))
                choose = button;
        }
        QVERIFY(choose);
        // The dialog doesn't take the keys itself here; it passes the request on, and the fake
        // counts it.
        choose->click();
        QCOMPARE(shortcuts.choices, 1);
        // The desktop reports its choice later and on its own, and the open dialog must show it
        // without being reopened.
        shortcuts.setKeys(ShortcutAction::toggle, QStringLiteral("Super+H"));
        QVERIFY(shown(QStringLiteral("Super+H")));
    }

    void shortcutDialogOpenedWhileTheDesktopIsAsked_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("chosenHere");
        QTest::addColumn<QString>("said");
        QTest::newRow("keys chosen here") << true << true << QStringLiteral("Press the keys");
        QTest::newRow("the desktop binds them")
            << true << false << QStringLiteral("in a window of its own");
        // With nothing found there is nowhere to choose keys, so the second column is false and
        // the test expects no key fields.
        QTest::newRow("no way") << false << false << QStringLiteral("keyboard settings");
    }

    // The desktop's shortcut service is looked up once the window is up and may be slow to
    // answer: the dialog opened meanwhile says so, and shows the keys once the answer comes.
    void shortcutDialogOpenedWhileTheDesktopIsAsked()
    {
        QFETCH(bool, found);
        QFETCH(bool, chosenHere);
        QFETCH(QString, said);
        // A lookup that hasn't been settled is one still waiting for the desktop.
        GlobalShortcutsLookup lookup;
        ShortcutDialog dialog(lookup);
        dialog.show();
        QVERIFY(dialog.message()->text().contains(QStringLiteral("Asking your desktop")));
        // Qt's key sequence field contains a line edit, so this one check rules out key fields as
        // well as commands.
        QVERIFY(dialog.findChildren<QLineEdit *>().isEmpty());
        QVERIFY(dialog.findChildren<QPushButton *>().size() == 1); // Close

        // A null pointer is the answer "nothing found", which is not the same as having no answer
        // yet.
        auto shortcuts = found ? std::make_unique<FakeGlobalShortcuts>(chosenHere) : nullptr;
        // The keys are bound before the answer is given, so the dialog has to read what is already
        // there; no change signal will follow.
        if (shortcuts)
            shortcuts->bound[ShortcutAction::toggle] = QStringLiteral("Ctrl+Alt+G");
        // Hands the shortcuts over to the lookup. The dialog must rebuild within this call,
        // because the checks that follow don't wait.
        lookup.settle(std::move(shortcuts));
        QVERIFY(dialog.message()->text().contains(said));
        const QList<QKeySequenceEdit *> edits = dialog.findChildren<QKeySequenceEdit *>();
        QCOMPARE(edits.size(), chosenHere ? 2 : 0);
        if (chosenHere)
            QCOMPARE(edits[0]->keySequence(), QKeySequence(QStringLiteral("Ctrl+Alt+G")));
        // Gathers the text of labels and read-only fields but leaves out the key fields, so keys
        // that are shown for editing don't count as plain text.
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts.append(label->text());
        for (const QLineEdit *command : dialog.findChildren<QLineEdit *>()) {
            if (command->isReadOnly())
                texts.append(command->text());
        }
        // Keys chosen here stand in an edit field, so this is false for the first row; it is true
        // for the desktop's own keys and false again where nothing was found.
        QCOMPARE(texts.contains(QStringLiteral("Ctrl+Alt+G")), found && !chosenHere);
        // The commands are a last resort and appear only when no service was found.
        QCOMPARE(texts.contains(QStringLiteral("hushtone --toggle")), !found);
        // The rows come on screen with the answer.
        const QList<QWidget *> parts =
            dialog.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Widgets added to a dialog that is already showing become visible through the event loop,
        // so this one check has to wait.
        QTRY_VERIFY(std::all_of(parts.cbegin(), parts.cend(),
                                [](const QWidget *part) { return part->isVisible(); }));
    }

    // At quit the lookup, with the shortcuts it found, goes before the windows: a key field
    // that finishes its edit then reaches nothing.
    void shortcutDialogOutlivesTheLookup()
    {
        auto lookup = std::make_unique<GlobalShortcutsLookup>();
        ShortcutDialog dialog(*lookup);
        dialog.show();
        lookup->settle(std::make_unique<FakeGlobalShortcuts>(true));
        QList<QKeySequenceEdit *> edits = dialog.findChildren<QKeySequenceEdit *>();
        QCOMPARE(edits.size(), 2);
        // The spy is attached before the key is typed, so the end of the edit can't be missed.
        QSignalSpy finished(edits[0], &QKeySequenceEdit::editingFinished);
        edits[0]->setFocus();
        QTest::keyClick(edits[0], Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
        // The key is typed but the field is still waiting for more, so its edit is open when the
        // lookup and its shortcuts are destroyed.
        lookup.reset();
        QVERIFY(finished.wait(5000));
        // Clearing changes the other field without typing, which is a second way to reach
        // shortcuts that no longer exist.
        edits[1]->clear();
        QVERIFY(dialog.isVisible());
    }

    void helpWindowIsSingleInstance()
    {
        Shell shell(m_dir.iniPath());
        QAction *help = shell.menuAction(QStringLiteral("Hushtone Help"));
        QVERIFY(help);
        QCOMPARE(help->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Question));
        help->trigger();
        // The second trigger must find the window that the first one opened.
        help->trigger();
        QCOMPARE(helpWindows().size(), 1);
        HelpWindow *window = helpWindows().first();
        QCOMPARE(window->objectName(), QStringLiteral("fadow-help"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Hushtone Help"));
        QCOMPARE(window->size(), QSize(640, 720));
    }

    void checkForUpdatesFollowsTheFramework()
    {
        Shell shell(m_dir.iniPath());
        QAction *check = shell.menuAction(QStringLiteral("Check for Updates…"));
        QVERIFY(check);
        // Until the framework says it can check, the command stays disabled. It follows the
        // framework's state in both directions.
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
        // Only this choice has no tray item, so the main window has to do without it.
        QTest::newRow("dock only") << AppVisibility::dockOnly << false;
        QTest::newRow("menu bar only") << AppVisibility::menuBarOnly << true;
    }

    void launchVisibility()
    {
        QFETCH(AppVisibility, visibility);
        QFETCH(bool, trayItem);
        Shell shell(m_dir.iniPath(), visibility);
        QCOMPARE(shell.delegate.hasStatusItem(), trayItem);
    }

    void visibilityChangesAddOrRemoveOneTrayItem()
    {
        Shell shell(m_dir.iniPath(), AppVisibility::menuBarOnly);
        const QSystemTrayIcon *first = shell.delegate.trayIcon();
        QVERIFY(first);
        shell.app.settings().setVisibility(AppVisibility::both);
        // The same pointer shows that the icon was kept: both settings want one, and recreating it
        // would make it flicker or move in the tray.
        QCOMPARE(shell.delegate.trayIcon(), first);
        shell.app.settings().setVisibility(AppVisibility::dockOnly);
        QVERIFY(!shell.delegate.hasStatusItem());
        shell.app.settings().setVisibility(AppVisibility::both);
        QVERIFY(shell.delegate.hasStatusItem());
        // This icon is a new one, made after the old one was removed, so it must get its status
        // text at once and not at the next change.
        QCOMPARE(shell.delegate.trayIcon()->toolTip(), QStringLiteral("Hushtone: On — in colour"));
    }

    void trayItemTogglesTheMainWindow()
    {
        Shell shell(m_dir.iniPath());
        MainWindow &main = shell.windows.mainWindow();
        main.activateWindow();
        // The window system activates a window asynchronously. The toggle is tried from an active
        // window, so the test waits for that first.
        QTRY_VERIFY(main.isActiveWindow());
        shell.delegate.toggleSettingsWindow();
        QVERIFY(!main.isVisible());
        shell.delegate.toggleSettingsWindow();
        QVERIFY(main.isVisible());
    }

    void aClosedWindowKeepsNoBuffers()
    {
        Shell shell(m_dir.iniPath());
        MainWindow &main = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.backingStore());
        main.close();
        // The native window is given up from the event loop some time after the close, so this
        // waits; the buffers must be gone with it.
        QTRY_VERIFY(!main.windowHandle());
        QVERIFY(!main.backingStore());
        // Reopening has to create the native window and its buffers again for the same widget, and
        // the grab proves that it can still draw.
        shell.windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.backingStore());
        QVERIFY(!main.grab().isNull());
    }

    // A closed window leaves no font engine behind, and the window draws the same when shown
    // again (its footer: text alone, nothing that animates); a window still on screen keeps
    // what it draws with.
    void aClosedWindowKeepsNoFonts()
    {
        Shell shell(m_dir.iniPath());
        MainWindow &main = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QImage before = footer(main).grab().toImage();
        // Shows that fonts are seen while a window is up; otherwise the empty list expected later
        // would prove nothing.
        QVERIFY(!mappedFontFiles().isEmpty());

        shell.windows.openWindow(QStringLiteral("fadow-help"));
        HelpWindow *help = helpWindows().value(0);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        main.close();
        QTRY_VERIFY(!main.windowHandle());
        // Gives a delayed release time to run, so fonts still mapped afterwards were kept for the
        // help window and not merely waiting to go.
        QTest::qWait(50);
        QVERIFY(!mappedFontFiles().isEmpty());

        help->close();
        // With help closed, opening and closing the main window makes it the last one to go, and
        // now no font file may stay mapped.
        shell.windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        main.close();
        QTRY_COMPARE(mappedFontFiles(), QStringList());

        shell.windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // A pixel-for-pixel comparison: fonts loaded afresh must give the same text as before.
        QCOMPARE(footer(main).grab().toImage(), before);
    }

    void closingEveryWindowKeepsRunning()
    {
        Shell shell(m_dir.iniPath());
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        shell.windows.openWindow(QStringLiteral("fadow-help"));
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        // A quit caused by the last close would be queued, so the event loop must run briefly
        // before the spy is read.
        QTest::qWait(20);
        QCOMPARE(quitting.size(), 0);
        QVERIFY(!QApplication::quitOnLastWindowClosed());
    }

    // The Quit command ends the event loop; leaving it runs the quit step once.
    void quitLeavesTheScreenInColour()
    {
        Shell shell(m_dir.iniPath());
        shell.app.settings().setMode(FilterMode::filterExceptIn);
        // The mode change reaches the display filter later, so the test waits for colour to be
        // filtered before it quits.
        QTRY_VERIFY(shell.filterState->enabled);
        QAction *quit = shell.menuAction(QStringLiteral("Quit"));
        QVERIFY(quit);
        // Triggered before the loop runs, so the request has to wait and take effect once exec()
        // starts.
        quit->trigger();
        QTimer guard; // ends the loop if the command did not
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
        guard.start(5000);
        QCoreApplication::exec();
        // A timer still running means that the command ended the loop, since the guard fires only
        // once, after five seconds.
        QVERIFY(guard.isActive());
        QVERIFY(!shell.filterState->enabled);
        // One call turned the filter on and one turned it off; a third would mean that the quit
        // step ran twice.
        QCOMPARE(shell.filterState->setCount(), 2);
    }
};

// Provides a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
