// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>

class Workspace;

// Where the running desktop keeps the settings of its grayscale filter: an installed settings
// panel opened like any application, or a link its settings program answers. Both come from
// a fixed table; nothing the user or another program supplies goes into either.
struct AccessibilitySettingsPanel {
    enum class Kind { application, link };

    Kind kind;
    // The panel's desktop-entry file, or the link.
    QString target;

    friend bool operator==(const AccessibilitySettingsPanel &,
                           const AccessibilitySettingsPanel &) = default;
};

// The panel of the first desktop in the colon-separated list (as in XDG_CURRENT_DESKTOP) that
// has one installed; none where no desktop named there has such a panel.
std::optional<AccessibilitySettingsPanel> accessibilitySettingsPanel(const QString &currentDesktop,
                                                                     const Workspace &workspace);
// The same for the session this program runs in.
std::optional<AccessibilitySettingsPanel> accessibilitySettingsPanel(const Workspace &workspace);
