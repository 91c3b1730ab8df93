// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShortcutActions.h"

#include "engine/PauseSchedule.h"
#include "model/AppSettings.h"
#include "platform/GlobalShortcuts.h"

// Routes each activated shortcut to the settings or the pause schedule; a pause request is dropped
// while the program is turned off.
void followShortcuts(GlobalShortcuts &shortcuts, AppSettings &settings, PauseSchedule &pause)
{
    // Destroying settings ends the connection, but pause is only captured by reference and must
    // outlive every activation.
    QObject::connect(&shortcuts, &GlobalShortcuts::activated, &settings,
                     [&settings, &pause](ShortcutAction action) {
                         switch (action) {
                         case ShortcutAction::toggle:
                             settings.setIsEnabled(!settings.isEnabled());
                             break;
                         case ShortcutAction::pauseFor15Minutes:
                             if (settings.isEnabled())
                                 pause.pauseFor(std::chrono::minutes(15));
                             break;
                         }
                     });
}
