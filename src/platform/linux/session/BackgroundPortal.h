// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/common/PortalRequests.h"

#include <functional>
#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The desktop portal's Background interface, which a sandboxed (Flatpak) program uses to run
// without a window, to start at login and to tell the desktop what it does meanwhile (GNOME
// lists such programs with that status line and a stop button). Programs outside a sandbox
// are neither listed nor allowed to set a status, so only a sandboxed one uses it. Nothing
// here waits for the portal, which may ask the user first. GUI thread only.
class BackgroundPortal final : public QObject {
    Q_OBJECT

public:
    explicit BackgroundPortal(bool sandboxed = isSandboxed(),
                              const QDBusConnection &bus = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);

    // Whether this process runs in a Flatpak sandbox.
    static bool isSandboxed();

    // Whether the portal is there for this program: sandboxed, with the Background interface.
    bool isOffered() const;
    // Whether it also takes a status line (the interface's version 2).
    bool takesStatus() const;

    // Asks to run in the background and, with autostart, to be started at login with the
    // command line. The answer arrives later: whether autostart is on, or none when the
    // request failed or the user said no.
    void requestBackground(const QString &reason, bool autostart, const QStringList &commandLine,
                           std::function<void(bool autostartOn)> answered = {});
    // The line the desktop shows while the program runs without a window.
    void setStatus(const QString &message);

private:
    uint version() const;

    bool m_sandboxed;
    QDBusConnection m_bus;
    mutable std::optional<uint> m_version;
    PortalRequests m_requests;
};
