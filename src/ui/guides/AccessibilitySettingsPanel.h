// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

// Where the desktop keeps its own accessibility settings: a fixed program and its fixed
// arguments. Nothing the user or another program supplies goes into either.
struct AccessibilitySettingsPanel {
    QString program;
    QStringList arguments;

    friend bool operator==(const AccessibilitySettingsPanel &,
                           const AccessibilitySettingsPanel &) = default;
};

// What is installed, asked of the system by default and of a fixture in tests.
struct InstalledSoftware {
    std::function<bool(const QString &program)> hasProgram;
    std::function<bool(const QString &desktopEntryId)> hasDesktopEntry;

    static InstalledSoftware ofThisSystem();
};

// The accessibility settings of the running desktop (a colon-separated list of desktop
// names, as in XDG_CURRENT_DESKTOP), or none where that desktop has none installed.
std::optional<AccessibilitySettingsPanel>
accessibilitySettingsPanel(const QString &currentDesktop, const InstalledSoftware &installed);

// Opens the running desktop's accessibility settings in front of the user; false where
// there are none or they could not be started.
bool openAccessibilitySettingsPanel();
