// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/AccessibilitySettingsPanel.h"

#include "platform/Workspace.h"

#include <QList>

namespace {

struct Candidate {
    QString desktop;
    AccessibilitySettingsPanel::Kind kind;
    // A desktop-entry id, or the link.
    QString target;
};

// GNOME keeps its colour effects with the zoom in Universal Access (the panel kept that id
// from 43 through 51, when its title became Accessibility); Plasma keeps the colour-blindness
// correction in its accessibility module, and elementary its monochrome filter in Display.
const QList<Candidate> &candidates()
{
    using Kind = AccessibilitySettingsPanel::Kind;
    static const QList<Candidate> table = {
        {QStringLiteral("GNOME"), Kind::application,
         QStringLiteral("gnome-universal-access-panel")},
        {QStringLiteral("Unity"), Kind::application,
         QStringLiteral("gnome-universal-access-panel")},
        {QStringLiteral("KDE"), Kind::application, QStringLiteral("kcm_access")},
        {QStringLiteral("Pantheon"), Kind::link, QStringLiteral("settings://display")},
    };
    return table;
}

} // namespace

std::optional<AccessibilitySettingsPanel> accessibilitySettingsPanel(const QString &currentDesktop,
                                                                     const Workspace &workspace)
{
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &desktop : desktops) {
        for (const Candidate &candidate : candidates()) {
            if (desktop.compare(candidate.desktop, Qt::CaseInsensitive) != 0)
                continue;
            if (candidate.kind == AccessibilitySettingsPanel::Kind::link)
                return AccessibilitySettingsPanel{candidate.kind, candidate.target};
            if (const auto location = workspace.applicationLocation(candidate.target))
                return AccessibilitySettingsPanel{candidate.kind, *location};
        }
    }
    return std::nullopt;
}

std::optional<AccessibilitySettingsPanel> accessibilitySettingsPanel(const Workspace &workspace)
{
    return accessibilitySettingsPanel(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), workspace);
}
