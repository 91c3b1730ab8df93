// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

class UnixCommandSocket;

// Keeps one running instance per user. On the session bus the well-known name is the lock:
// the bus gives it to one process only, and a later one asks its owner to show its window
// (org.freedesktop.Application.Activate, with its activation token) and exits. Without a
// session bus an exclusive lock file in the user's runtime directory decides, and the owner
// listens on a socket beside it, open to the same user only, for the window and for the same
// commands the bus takes.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // Answers a command that came over the socket (anything but "show"), one line.
    using Commands = std::function<QByteArray(const QByteArray &command)>;

    // The bus may be a disconnected connection: then only the socket and lock file are used.
    SingleInstance(QString socketPath, QDBusConnection bus, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket for this user and program.
    static QString defaultSocketPath();
    // The program's well-known name on the session bus, and the path of its objects.
    static QString busName();
    static QString objectPath();

    // True when this process is now the running instance; false when another one is, which
    // has then been asked to show its window.
    bool claim();
    // Whether the claim was made on the session bus, where the program's objects then live.
    bool isOnBus() const { return m_bus.isConnected(); }
    void setCommands(Commands commands) { m_commands = std::move(commands); }

Q_SIGNALS:
    // The token lets the window come to the front where the compositor asks for one; it is
    // empty when the launcher gave none.
    void showRequested(const QString &activationToken);

private:
    bool claimOnBus();
    bool claimWithLockFile();
    bool askOwnerOnBus() const;
    bool askRunningInstance() const;
    QByteArray answer(const QByteArray &command);

    QString m_path;
    QDBusConnection m_bus;
    std::unique_ptr<UnixCommandSocket> m_socket;
    Commands m_commands;
};
