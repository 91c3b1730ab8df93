// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

// What /proc tells about a local process.

// The Flatpak or Snap application a process belongs to, as the desktop-entry id the
// sandbox exports ("org.gnome.Calculator", "firefox_firefox"); none outside a sandbox.
std::optional<QString> sandboxAppIdOf(qint64 pid);
// The same from the contents of /proc/<pid>/cgroup.
std::optional<QString> sandboxAppIdFromCgroup(const QByteArray &cgroup);
// The same from the contents of a Flatpak sandbox's /.flatpak-info.
std::optional<QString> sandboxAppIdFromFlatpakInfo(const QByteArray &flatpakInfo);

// The canonical path of the program the process runs, or none when it cannot be read.
std::optional<QString> executableOf(qint64 pid);

// True while the process exists and has not exited (a zombie has).
bool isProcessAlive(qint64 pid);

// The process that started it, or none when it is gone.
std::optional<qint64> parentOf(qint64 pid);

// The processes of this user that /proc lists now.
QList<qint64> ownProcesses();
