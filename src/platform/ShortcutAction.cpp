// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShortcutAction.h"

// Maps actions to stored ids and back. The reverse lookup walks allShortcutActions, so an action
// left out there has an id but is never recognised from it.
QString shortcutId(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::toggle:
        return QStringLiteral("toggle");
    case ShortcutAction::pauseFor15Minutes:
        return QStringLiteral("pause-15-minutes");
    }
    return {};
}

std::optional<ShortcutAction> shortcutActionOf(const QString &id)
{
    for (ShortcutAction action : allShortcutActions) {
        if (shortcutId(action) == id)
            return action;
    }
    return std::nullopt;
}
