// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/OpenColorFilterSettings.h"

#include "platform/Workspace.h"

#include <QUrl>

// Hands the target of the desktop's accessibility panel, looked up here or passed in by a caller
// that already has it, to the workspace as an application or a link; without a panel it answers
// false.
bool openColorFilterSettings(Workspace &workspace)
{
    return openColorFilterSettings(workspace, accessibilitySettingsPanel(workspace));
}

bool openColorFilterSettings(Workspace &workspace,
                             const std::optional<AccessibilitySettingsPanel> &panel)
{
    if (!panel)
        return false;
    switch (panel->kind) {
    case AccessibilitySettingsPanel::Kind::application:
        return workspace.openApplication(panel->target);
    case AccessibilitySettingsPanel::Kind::link:
        return workspace.openLink(QUrl(panel->target));
    }
    return false;
}
