// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <QString>

// Where the program shows itself: a regular taskbar window, the tray item, or both.
enum class AppVisibility {
    both,
    dockOnly,
    menuBarOnly,
};

inline constexpr std::array allAppVisibilities{AppVisibility::both, AppVisibility::dockOnly,
                                               AppVisibility::menuBarOnly};

QString rawValue(AppVisibility visibility);
std::optional<AppVisibility> appVisibilityFromRaw(const QString &raw);
// The translated name shown by the visibility picker.
QString displayName(AppVisibility visibility);
