// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <utility>

// Reading and editing one group of a KConfig file (such as kwinrc) as text, so that every
// other group, key, comment and blank line of the user's file keeps its exact bytes. A
// QSettings round trip would rewrite the whole file in its own format.
using KConfigEntry = std::pair<QByteArray, std::optional<QByteArray>>;

// The value of the key in the group, as the last occurrence gives it; none when absent.
std::optional<QByteArray> kconfigValue(const QByteArray &text, const QByteArray &group,
                                       const QByteArray &key);

// The text with each entry's key set to its value, or removed where the value is none. New
// keys go to the end of the group's last occurrence; a missing group is added at the end.
QByteArray kconfigEdited(const QByteArray &text, const QByteArray &group,
                         const QList<KConfigEntry> &entries);
