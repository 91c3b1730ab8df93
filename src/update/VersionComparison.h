// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Orders version strings as people read them: "1.10" after "1.9", "1.0.1" after "1.0", and
// a pre-release such as "1.0b2" before "1.0". Negative, zero or positive, as a is older,
// equal or newer than b.
int compareVersions(const QString &a, const QString &b);
