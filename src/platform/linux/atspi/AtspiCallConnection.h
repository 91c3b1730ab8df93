// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <QString>

struct DBusConnection;
struct DBusMessage;

// Why a call on the accessibility bus gave no answer.
enum class AtspiError {
    none,
    // No reply within the timeout.
    timedOut,
    // The application left the bus.
    gone,
    // The application is there but the object, or the interface asked for, is not.
    missing,
    failed,
};

// A D-Bus message owned by the code that holds it.
struct DBusMessageDeleter {
    void operator()(DBusMessage *message) const;
};
using DBusMessagePtr = std::unique_ptr<DBusMessage, DBusMessageDeleter>;

// The reply to one call: the message, or why there is none.
struct AtspiCallReply {
    DBusMessagePtr message;
    AtspiError error = AtspiError::none;
};

// A private connection to the accessibility bus for blocking calls that the calling thread
// carries out itself: it writes the call, waits on the socket and reads the reply, so a read
// of a front tab wakes no other thread of the program (a Qt D-Bus connection hands every call
// to its own thread and the reply back, three wake-ups a call). It receives no signals; any
// other message that reaches it is dropped. Thread-safe: calls from several threads are
// carried out one after the other, so a thread may wait for another's call to time out.
class AtspiCallConnection {
public:
    static std::unique_ptr<AtspiCallConnection> open(const QString &address);
    ~AtspiCallConnection();
    AtspiCallConnection(const AtspiCallConnection &) = delete;
    AtspiCallConnection &operator=(const AtspiCallConnection &) = delete;

    bool isConnected() const;
    void close();
    // Sends the call and waits for its reply up to the timeout.
    AtspiCallReply call(DBusMessage *message, int timeoutMs) const;
    // Whether anything the bus sent still waits here unread; between calls nothing should.
    bool holdsUnreadMessages() const;

private:
    explicit AtspiCallConnection(DBusConnection *connection) : m_connection(connection) {}
    void dropStrayMessages() const;

    DBusConnection *m_connection;
    mutable std::mutex m_calling;
};
