// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class DesktopEntryIndex;

// The user's processes that run an installed application, found through /proc where no
// window list tells (a Wayland session). An application that starts helpers of its own
// program (a browser's renderers) counts once, by the process that started them.
QList<qint64> mainProcessesOf(const QString &bundleId, const DesktopEntryIndex &entries);
