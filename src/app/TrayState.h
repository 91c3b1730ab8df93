// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/PausePeriod.h"

#include <optional>
#include <QIcon>
#include <QString>

class AppSettings;
class ColorFilterController;

// What the tray item shows: the master switch and what the filter is doing now.
enum class TrayState {
    onGray,
    onColour,
    off,
    // On, and in colour until a pause ends.
    paused,
    // The last switch did not take effect, whatever the master switch says.
    failed,
};

TrayState trayStateOf(const AppSettings &settings, const ColorFilterController &controller);

// The state in words, as the menu's first line says it; a pause says until when.
QString trayStateLine(TrayState state, const std::optional<PausePeriod> &pause = std::nullopt);
// The themed symbolic icon of the state, or the program's own copy where the icon theme has
// none (a run from the build tree).
QIcon trayStateIcon(TrayState state);
QString trayStateIconName(TrayState state);
