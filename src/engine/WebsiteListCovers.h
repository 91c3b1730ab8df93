// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// True when an entry of the list is the host itself or one of its parent domains, both
// compared in their comparableHost form.
bool websiteListCovers(QStringView host, const QStringList &list);
