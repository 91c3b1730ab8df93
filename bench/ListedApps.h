// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Applications installed into a private session's data folder, as a user who listed some
// has them: a desktop entry each and its icon in the hicolor theme, every other one an SVG
// and the rest PNGs at two sizes. Returns their ids, empty when something could not be
// written.
QStringList installListedApps(const QString &dataHome, int count);
