// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

// Writes the program's own folders and files inside the user's folders (its GNOME Shell
// extension, KWin script, Hyprland shader) without ever following a symbolic link there: a
// link in their place may point anywhere, and following it would change the mode or the
// contents of whatever it names. Each answers the reason it refused or failed, for the caller's
// one log line, or none when done. Any thread.
namespace SafeFileWriter {

// Creates the folder, and its missing parents, or takes the one there when it is a real folder
// of this user; either way it is left open to this user only.
std::optional<QString> makeFolder(const QString &folder);

// Replaces the file in the folder (made by makeFolder) in one rename, readable and writable by
// this user only. Refused when the file's place holds a symbolic link.
std::optional<QString> writeFile(const QString &path, const QByteArray &contents);

} // namespace SafeFileWriter
