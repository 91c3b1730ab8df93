// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMenus.h"

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/StartAtLoginAction.h"
#include "app/WindowSet.h"
#include "model/AppSettings.h"
#include "ui/help/SupportMail.h"
#include "update/Updater.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

void installAppMenus(QMenuBar &menuBar, AppSettings &settings, WindowSet &windows,
                     Workspace &workspace, Updater &updater, LoginStart *loginStart)
{
    QMenu *application = menuBar.addMenu(MainWindow::tr("Hushtone"));
    QAction *checkForUpdates = application->addAction(MainWindow::tr("Check for Updates…"));
    checkForUpdates->setEnabled(updater.canCheckForUpdates());
    QObject::connect(&updater, &Updater::canCheckForUpdatesChanged, checkForUpdates,
                     &QAction::setEnabled);
    QObject::connect(checkForUpdates, &QAction::triggered, &updater, &Updater::checkForUpdates);
    if (loginStart)
        addStartAtLoginAction(*application, *loginStart);
    application->addSeparator();
    QAction *quit = application->addAction(MainWindow::tr("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    // Quits from the help window too.
    quit->setShortcutContext(Qt::ApplicationShortcut);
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
        settings.setHasCompletedOnboarding(false);
        windows.openWindow(QString::fromLatin1(MainWindow::identifier));
    });
    help->addSeparator();
    QAction *support = help->addAction(MainWindow::tr("Contact Support…"));
    QObject::connect(support, &QAction::triggered, support,
                     [&workspace] { composeSupportMail(workspace); });
}
