// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <QDBusConnection>
#include <QString>

class QObject;

// What GNOME Shell's extension system says of Hushtone's extension.
struct LoadedShellExtension {
    // The shell's ExtensionState.
    int state = 0;
    // The error it ran into; empty when none.
    QString error;
};

// What the running GNOME Shell says, which the extension's setup decides on.
struct ShellExtensionFacts {
    // Whether some client owns GNOME Shell's name on the bus; nothing else is asked otherwise.
    bool shellOnBus = false;
    // The shell's major version, when it said one.
    std::optional<int> shellMajor;
    // None when the running shell has not loaded the extension: it looks for extensions only
    // when it starts.
    std::optional<LoadedShellExtension> loaded;
};

// Asks the bus whether GNOME Shell runs, and then the shell its version and its word on the
// extension, both at once, without waiting: `answered` gets them on a later turn of the event
// loop, each question within dbusCallTimeoutMs. Not called once `context` is gone.
void askShellExtensionFacts(const QDBusConnection &bus, QObject *context,
                            std::function<void(const ShellExtensionFacts &facts)> answered);

// Asks the shell its word on the extension alone, the same way.
void askLoadedShellExtension(
    const QDBusConnection &bus, QObject *context,
    std::function<void(const std::optional<LoadedShellExtension> &loaded)> answered);
