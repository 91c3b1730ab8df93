// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// Until when a pause lasts, in words and in local time: "until 15:30" the same day, "until
// tomorrow" for a pause that ends at the next midnight, "until tomorrow, 09:00", and a date
// beyond that.
QString pausedUntilText(const QDateTime &until,
                        const QDateTime &now = QDateTime::currentDateTime());
