// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <QString>

// What the program's keyboard shortcuts do, from whatever application is in front.
enum class ShortcutAction {
    toggle,
    pauseFor15Minutes,
};

inline constexpr std::array allShortcutActions = {ShortcutAction::toggle,
                                                  ShortcutAction::pauseFor15Minutes};

// The name the desktop's shortcut services keep the user's keys under; it stays as it is, or
// the keys bound in earlier runs are lost.
QString shortcutId(ShortcutAction action);
// The action a desktop's shortcut id names, if it is one of ours.
std::optional<ShortcutAction> shortcutActionOf(const QString &id);
