// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>

// The file of the installed application with this desktop-file id ("org.example.App.desktop"),
// found as GIO's g_desktop_app_info_new() finds it: in the applications folders of the XDG
// data directories, the user's first, where "kde-foo.desktop" may also be kde/foo.desktop; an
// entry that is no application or whose program is missing gives way to the next folder's,
// and a hidden one hides the application. Unlike GIO it reads only the candidate files, not
// every folder's index, MIME caches and file monitors, which costs milliseconds at the start.
std::optional<QString> locateDesktopEntry(const QString &desktopFileId);
