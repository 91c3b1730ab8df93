// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayState.h"

#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "ui/main/PausedUntilText.h"

#include <QCoreApplication>

// Reduces the settings and the controller to one state, and turns that state into the words and
// the icon the tray shows. The order of the checks is the precedence: a failed run hides
// everything else, and off hides a pause that is still stored. The tray item and its menu both go
// through here, so they agree on the state.
TrayState trayStateOf(const AppSettings &settings, const ColorFilterController &controller)
{
    if (controller.lastRunFailed())
        return TrayState::failed;
    if (!settings.isEnabled())
        return TrayState::off;
    if (settings.pause())
        return TrayState::paused;
    // Anything other than an applied value equal to true counts as colour.
    return controller.runQueue().applied == true ? TrayState::onGray : TrayState::onColour;
}

QString trayStateLine(TrayState state, const std::optional<PausePeriod> &pause)
{
    switch (state) {
    case TrayState::onGray:
        // A free function has no tr(), so the catalogue context is spelled out in each call.
        return QCoreApplication::translate("TrayMenu", "On — gray now");
    case TrayState::onColour:
        return QCoreApplication::translate("TrayMenu", "On — in colour");
    case TrayState::off:
        return QCoreApplication::translate("TrayMenu", "Off");
    case TrayState::paused:
        // State and period arrive separately, so a paused state without a period still gets a
        // text, only without the time.
        if (pause)
            return QCoreApplication::translate("TrayMenu", "Paused %1")
                .arg(pausedUntilText(pause->until));
        return QCoreApplication::translate("TrayMenu", "Paused");
    case TrayState::failed:
        return QCoreApplication::translate("TrayMenu", "Couldn't switch the filter");
    }
    return {};
}

QString trayStateIconName(TrayState state)
{
    switch (state) {
    // Gray and colour share an icon, so a switch between them changes the tooltip but gives
    // TrayItem no new icon to set.
    case TrayState::onGray:
    case TrayState::onColour:
        return QStringLiteral("app.hushtone.Hushtone-symbolic");
    case TrayState::off:
    case TrayState::paused:
        return QStringLiteral("app.hushtone.Hushtone-off-symbolic");
    case TrayState::failed:
        return QStringLiteral("app.hushtone.Hushtone-failed-symbolic");
    }
    return {};
}

QIcon trayStateIcon(TrayState state)
{
    const QString name = trayStateIconName(state);
    return QIcon::fromTheme(name,
                            QIcon(QStringLiteral(":/app/tray/") + name + QStringLiteral(".svg")));
}
