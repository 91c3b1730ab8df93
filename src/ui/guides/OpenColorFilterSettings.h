// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/guides/AccessibilitySettingsPanel.h"

class Workspace;

// Opens the desktop's own settings of its grayscale filter in front of the user, through the
// workspace; false where the desktop has none or they did not start. Nothing is shown when
// they do not open: the workspace logs why.
bool openColorFilterSettings(Workspace &workspace);
bool openColorFilterSettings(Workspace &workspace,
                             const std::optional<AccessibilitySettingsPanel> &panel);
