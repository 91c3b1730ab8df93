// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/AccessibilitySettingsPanel.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

struct Candidate {
    QString desktop;
    // The entry that tells which version of the settings program is installed; empty where
    // the program alone tells.
    QString desktopEntryId;
    AccessibilitySettingsPanel panel;
};

// In order of preference within each desktop: newer versions first.
const QList<Candidate> &candidates()
{
    static const QList<Candidate> table = {
        {QStringLiteral("GNOME"),
         QStringLiteral("gnome-accessibility-panel.desktop"),
         {QStringLiteral("gnome-control-center"), {QStringLiteral("accessibility")}}},
        {QStringLiteral("GNOME"),
         QStringLiteral("gnome-universal-access-panel.desktop"),
         {QStringLiteral("gnome-control-center"), {QStringLiteral("universal-access")}}},
        {QStringLiteral("KDE"),
         QString(),
         {QStringLiteral("systemsettings"), {QStringLiteral("kcm_access")}}},
        {QStringLiteral("KDE"),
         QString(),
         {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_access")}}},
    };
    return table;
}

} // namespace

InstalledSoftware InstalledSoftware::ofThisSystem()
{
    return {
        [](const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); },
        [](const QString &id) {
            return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id).isEmpty();
        },
    };
}

std::optional<AccessibilitySettingsPanel>
accessibilitySettingsPanel(const QString &currentDesktop, const InstalledSoftware &installed)
{
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &desktop : desktops) {
        for (const Candidate &candidate : candidates()) {
            if (desktop.compare(candidate.desktop, Qt::CaseInsensitive) != 0)
                continue;
            if (!candidate.desktopEntryId.isEmpty() &&
                !installed.hasDesktopEntry(candidate.desktopEntryId))
                continue;
            if (installed.hasProgram(candidate.panel.program))
                return candidate.panel;
        }
    }
    return std::nullopt;
}

bool openAccessibilitySettingsPanel()
{
    const auto panel = accessibilitySettingsPanel(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                                  InstalledSoftware::ofThisSystem());
    return panel && QProcess::startDetached(panel->program, panel->arguments);
}
