// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QUrl>

class Workspace;

// The two settings links that lead to the colour-filter setting, newer first.
QUrl colorFilterSettingsLink();
QUrl legacyColorFilterSettingsLink();

// Opens the settings where the user picks the colour filter: the newer link, the older one
// only when the newer fails, and the desktop's own accessibility settings when both fail.
// Nothing is shown or logged when none opens.
void openColorFilterSettings(Workspace &workspace);
// The same with the last resort given, for tests.
void openColorFilterSettings(Workspace &workspace, const std::function<void()> &lastResort);
