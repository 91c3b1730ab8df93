// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The largest image file taken as an application's icon; desktop icons are far smaller, and
// decoding a bigger one would hold up the window that shows it.
inline constexpr qint64 applicationIconFileLimit = 2 * 1024 * 1024;

// The icon a desktop entry names: a themed icon name, or an absolute path, which is taken only
// when it is a regular file within applicationIconFileLimit (a FIFO or a device there would
// block the reading thread). Falls back to the theme's generic application icon, else to
// one of our own: never a null icon. GUI thread.
QIcon applicationIcon(const QString &nameOrPath);
