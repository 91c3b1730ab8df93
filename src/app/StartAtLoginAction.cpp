// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartAtLoginAction.h"

#include "platform/LoginStart.h"

#include <QMenu>

QAction *addStartAtLoginAction(QMenu &menu, LoginStart &loginStart)
{
    QAction *action = menu.addAction(QMenu::tr("Start at Login"));
    action->setCheckable(true);
    action->setChecked(loginStart.isEnabled());
    QObject::connect(&menu, &QMenu::aboutToShow, action,
                     [action, &loginStart] { action->setChecked(loginStart.isEnabled()); });
    // The mark always ends up showing what the desktop holds, also when the change failed.
    QObject::connect(action, &QAction::triggered, action, [action, &loginStart](bool checked) {
        loginStart.setEnabled(checked);
        action->setChecked(loginStart.isEnabled());
    });
    return action;
}
