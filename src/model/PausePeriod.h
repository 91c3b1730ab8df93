// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// A pause of the graying: from when, and until when by the wall clock (both in UTC). The start
// is kept so that a clock set back can never make a pause last longer than it was asked for.
struct PausePeriod {
    QDateTime since;
    QDateTime until;

    friend bool operator==(const PausePeriod &, const PausePeriod &) = default;
};
