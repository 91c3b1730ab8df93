// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppVisibility.h"

#include <QCoreApplication>

// Turns the visibility choice into its stored text and back, and into a translated label. Parsing
// compares the text with rawValue() for the entries of allAppVisibilities, so a new enumerator
// needs a case in both switches and a place in that array. The match is exact: "Both" or an empty
// string gives no value.
QString rawValue(AppVisibility visibility)
{
    switch (visibility) {
    case AppVisibility::both:
        return QStringLiteral("both");
    case AppVisibility::dockOnly:
        return QStringLiteral("dockOnly");
    case AppVisibility::menuBarOnly:
        return QStringLiteral("menuBarOnly");
    }
    return {};
}

std::optional<AppVisibility> appVisibilityFromRaw(const QString &raw)
{
    for (AppVisibility visibility : allAppVisibilities) {
        if (rawValue(visibility) == raw)
            return visibility;
    }
    return std::nullopt;
}

QString displayName(AppVisibility visibility)
{
    switch (visibility) {
    case AppVisibility::both:
        return QCoreApplication::translate("AppVisibility", "Taskbar + tray");
    case AppVisibility::dockOnly:
        return QCoreApplication::translate("AppVisibility", "Taskbar only");
    case AppVisibility::menuBarOnly:
        return QCoreApplication::translate("AppVisibility", "Tray only");
    }
    return {};
}
