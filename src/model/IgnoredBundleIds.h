// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

// Applications that are never tracked and never listed: this program itself and the
// system's automation runner.
const QSet<QString> &ignoredBundleIds();
