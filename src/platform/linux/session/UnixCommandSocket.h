// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// Where no session bus exists: a Unix socket in the user's runtime directory that takes one
// command line per connection and answers one line. An exclusive lock on a file beside it
// decides which process listens; the kernel drops the lock when that process ends, however it
// ends. Only the same user's processes are answered; connections that send nothing, or too
// slowly, are few at a time and short-lived, so they cannot use up the descriptors. A socket
// file removed under the listener is made again. GUI thread only.
class UnixCommandSocket final : public QObject {
    Q_OBJECT

public:
    // Takes a command line (without its newline) and gives the answer line.
    using Handler = std::function<QByteArray(const QByteArray &command)>;

    enum class Claim {
        // This process holds the lock and listens.
        listening,
        // Another process holds the lock.
        heldElsewhere,
        // The lock file cannot be made or locked.
        failed,
    };

    UnixCommandSocket(QString path, Handler handler, QObject *parent = nullptr);
    ~UnixCommandSocket() override;

    Claim claim();
    QString lockPath() const { return m_path + QStringLiteral(".lock"); }

    // Sends one command and waits for the answer, at most timeoutMs; none when nothing
    // listens there or no answer came.
    static std::optional<QByteArray> send(const QString &path, const QByteArray &command,
                                          int timeoutMs);

private:
    struct Connection;

    bool listen();
    void keepListening();
    void accept();
    void read(Connection *connection);
    void close(Connection *connection);

    QString m_path;
    Handler m_handler;
    int m_lock = -1;
    int m_listener = -1;
    // The socket file this process made, to tell it from one made by someone else.
    unsigned long m_inode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_watch = nullptr;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
