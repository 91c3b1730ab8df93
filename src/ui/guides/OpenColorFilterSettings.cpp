// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/OpenColorFilterSettings.h"

#include "platform/Workspace.h"
#include "ui/guides/AccessibilitySettingsPanel.h"

QUrl colorFilterSettingsLink()
{
    return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.Accessibility-Settings."
                               "extension?Seeing_ColorFilters"));
}

QUrl legacyColorFilterSettingsLink()
{
    return QUrl(QStringLiteral(
        "x-apple.systempreferences:com.apple.preference.universalaccess?Seeing_ColorFilters"));
}

void openColorFilterSettings(Workspace &workspace)
{
    openColorFilterSettings(workspace, [] { openAccessibilitySettingsPanel(); });
}

void openColorFilterSettings(Workspace &workspace, const std::function<void()> &lastResort)
{
    if (workspace.openLink(colorFilterSettingsLink()))
        return;
    if (workspace.openLink(legacyColorFilterSettingsLink()))
        return;
    lastResort();
}
