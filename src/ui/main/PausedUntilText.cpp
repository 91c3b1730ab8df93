// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/PausedUntilText.h"

#include <QCoreApplication>
#include <QLocale>

// Compares calendar dates in local time rather than elapsed hours, so at 23:50 an end at 00:10
// already counts as tomorrow.
QString pausedUntilText(const QDateTime &until, const QDateTime &now)
{
    const QDateTime end = until.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QLocale locale;
    const QString time = locale.toString(end.time(), QLocale::ShortFormat);
    if (end.date() == today)
        return QCoreApplication::translate("PausedUntilText", "until %1").arg(time);
    if (end.date() == today.addDays(1)) {
        // In some time zones a clock change skips midnight; startOfDay() gives the day's first
        // valid moment.
        if (end == end.date().startOfDay())
            return QCoreApplication::translate("PausedUntilText", "until tomorrow");
        return QCoreApplication::translate("PausedUntilText", "until tomorrow, %1").arg(time);
    }
    // Dates before today also end up here.
    return QCoreApplication::translate("PausedUntilText", "until %1, %2")
        .arg(locale.toString(end.date(), QLocale::ShortFormat), time);
}
