// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMenus.h"

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/ShortcutDialog.h"
#include "app/StartAtLoginAction.h"
#include "app/WindowSet.h"
#include "engine/PauseSchedule.h"
#include "model/AppSettings.h"
#include "ui/help/SupportMail.h"
#include "update/Updater.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {
// Fills the main window's menu bar and connects the entries to the objects that do the work.
// installAppMenus adds the entries in the order they are shown and calls addPauseActions for the
// pause entries when it is given a schedule. The handlers keep references to the settings,
// windows, workspace and pause schedule, so those objects must outlive the menu actions. Enabled
// states are set once while the menu is built and afterwards follow change signals, not the
// opening of the menu.
void addPauseActions(QMenu &menu, AppSettings &settings, PauseSchedule &pause)
{
    using std::chrono::minutes;
    QList<QAction *> pauses;
    pauses.append(menu.addAction(MainWindow::tr("Pause for 15 minutes")));
    // The action is also the context object, so the connection disappears together with the
    // action.
    QObject::connect(pauses.back(), &QAction::triggered, pauses.back(),
                     [&pause] { pause.pauseFor(minutes(15)); });
    pauses.append(menu.addAction(MainWindow::tr("Pause for 1 hour")));
    QObject::connect(pauses.back(), &QAction::triggered, pauses.back(),
                     [&pause] { pause.pauseFor(minutes(60)); });
    pauses.append(menu.addAction(MainWindow::tr("Pause until tomorrow")));
    QObject::connect(pauses.back(), &QAction::triggered, pauses.back(),
                     [&pause] { pause.pauseUntilTomorrow(); });
    QAction *resume = menu.addAction(MainWindow::tr("Resume"));
    QObject::connect(resume, &QAction::triggered, resume, [&pause] { pause.resume(); });
    // The lambda outlives this function, so it copies the list and the Resume pointer instead of
    // referring to these locals. The two conditions are independent: the pause entries need the
    // program switched on, while Resume needs a stored pause, so choosing another length during a
    // pause is possible when both hold.
    const auto follow = [&settings, pauses, resume] {
        for (QAction *action : pauses)
            action->setEnabled(settings.isEnabled());
        resume->setEnabled(settings.pause().has_value());
    };
    QObject::connect(&settings, &AppSettings::changed, resume, follow);
    // The signal reports later changes only; this call sets the states for the settings as they
    // are now.
    follow();
}
} // namespace

void installAppMenus(QMenuBar &menuBar, AppSettings &settings, WindowSet &windows,
                     Workspace &workspace, Updater &updater, LoginStart *loginStart,
                     PauseSchedule *pause, GlobalShortcutsLookup *shortcuts)
{
    QMenu *application = menuBar.addMenu(MainWindow::tr("Hushtone"));
    QAction *checkForUpdates = application->addAction(MainWindow::tr("Check for Updates…"));
    // The signal below carries changes only, so the present state has to be read once here.
    checkForUpdates->setEnabled(updater.canCheckForUpdates());
    QObject::connect(&updater, &Updater::canCheckForUpdatesChanged, checkForUpdates,
                     &QAction::setEnabled);
    QObject::connect(checkForUpdates, &QAction::triggered, &updater, &Updater::checkForUpdates);
    if (loginStart)
        addStartAtLoginAction(*application, *loginStart);
    // Without a pause schedule both the pause entries and the keyboard shortcut entry are left
    // out.
    if (pause) {
        application->addSeparator();
        addPauseActions(*application, settings, *pause);
        QAction *keys = application->addAction(MainWindow::tr("Keyboard Shortcut…"));
        // The pointer lives inside the handler, which is mutable so that it keeps the dialog from
        // one click to the next. Closing the dialog deletes it and the QPointer turns null, so the
        // next click builds a new one; a click while it is still open brings the same dialog to
        // the front.
        QObject::connect(keys, &QAction::triggered, keys,
                         [&windows, shortcuts, open = QPointer<ShortcutDialog>()]() mutable {
                             if (!open) {
                                 open = shortcuts
                                            ? new ShortcutDialog(*shortcuts, &windows.mainWindow())
                                            : new ShortcutDialog(nullptr, &windows.mainWindow());
                                 open->setAttribute(Qt::WA_DeleteOnClose);
                             }
                             open->show();
                             open->raise();
                             open->activateWindow();
                         });
    }
    application->addSeparator();
    QAction *quit = application->addAction(MainWindow::tr("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    // Quits from the help window too.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    // Queued, so that the menu's own event handling has returned before the application starts to
    // quit.
    QObject::connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    QMenu *help = menuBar.addMenu(MainWindow::tr("Help"));
    QAction *helpWindow = help->addAction(MainWindow::tr("Hushtone Help"));
    helpWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Question));
    QObject::connect(helpWindow, &QAction::triggered, helpWindow, [&windows] {
        windows.openWindow(QString::fromLatin1(HelpWindow::identifier));
    });
    QAction *onboarding = help->addAction(MainWindow::tr("Show Onboarding"));
    QObject::connect(onboarding, &QAction::triggered, onboarding, [&settings, &windows] {
        // Reset before the window is opened, so that the window comes up with the flag already
        // cleared.
        settings.setHasCompletedOnboarding(false);
        windows.openWindow(QString::fromLatin1(MainWindow::identifier));
    });
    help->addSeparator();
    QAction *support = help->addAction(MainWindow::tr("Contact Support…"));
    QObject::connect(support, &QAction::triggered, support,
                     [&workspace] { composeSupportMail(workspace); });
}
