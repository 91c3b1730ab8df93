// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/UnixCommandSocket.h"

#include "platform/linux/session/ApplicationLog.h"
#include "platform/linux/session/PeerCredentials.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Same-user connections that send nothing, or too slowly, would hold a descriptor each: only a
// few are kept at once, and none for long.
constexpr size_t maxConnections = 8;
constexpr int connectionLifetimeMs = 2000;
// Checked only while no newline has come, after a read of up to 512 bytes: a buffer of 4096 bytes
// can still grow to 4608, and is accepted if that last read brought the newline.
constexpr int maxCommandBytes = 4096;
// How often the listener checks that its socket file is still there.
constexpr int listenerCheckMs = 2000;

// The encoded path must leave room for its terminating zero, which the zeroed struct supplies:
// with Linux's 108-byte sun_path, 107 bytes fit and 108 give nullopt instead of a cut-off path.
std::optional<sockaddr_un> addressOf(const QString &path)
{
    const QByteArray encoded = path.toLocal8Bit();
    sockaddr_un address{};
    if (size_t(encoded.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}

// 0 means that no socket is there: the path is missing, cannot be examined or holds another kind
// of file. lstat looks at a symbolic link itself, so a link to a socket gives 0 too.
unsigned long inodeOf(const QString &path)
{
    struct stat status = {};
    if (lstat(path.toLocal8Bit().constData(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return 0;
    return status.st_ino;
}
} // namespace

// Held by unique_ptr so that its address stays the same when the vector moves its elements; the
// notifier and timer lambdas keep that raw pointer. Nothing here closes fd on destruction, so
// whoever drops a connection closes it first.
struct UnixCommandSocket::Connection {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> deadline;
};

UnixCommandSocket::UnixCommandSocket(QString path, Handler handler, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_handler(std::move(handler))
{}

UnixCommandSocket::~UnixCommandSocket()
{
    // No signal of theirs is running now, so the connections go at once.
    for (const std::unique_ptr<Connection> &connection : m_connections)
        ::close(connection->fd);
    m_connections.clear();
    if (m_listener >= 0) {
        ::close(m_listener);
        // Only the file this process made: a later owner's is not ours to remove.
        if (inodeOf(m_path) == m_inode)
            unlink(m_path.toLocal8Bit().constData());
    }
    // The lock goes last: until then no other process can claim the path, so the unlink above
    // cannot hit a successor's new socket file.
    if (m_lock >= 0)
        ::close(m_lock);
}

UnixCommandSocket::Claim UnixCommandSocket::claim()
{
    // Close-on-exec keeps a program started from here from inheriting the descriptor, and with it
    // the lock, beyond this process's life.
    m_lock =
        open(lockPath().toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0) {
        qCWarning(lcApplication, "Cannot open the lock %s (%s)", qPrintable(lockPath()),
                  std::strerror(errno));
        return Claim::failed;
    }
    if (flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno before it is examined.
        const int error = errno;
        ::close(m_lock);
        m_lock = -1;
        if (error == EWOULDBLOCK)
            return Claim::heldElsewhere;
        qCWarning(lcApplication, "Cannot take the lock %s (%s)", qPrintable(lockPath()),
                  std::strerror(error));
        return Claim::failed;
    }
    // A failure here does not fail the claim: the lock is held, m_listener stays -1, and the timer
    // below tries again every two seconds.
    if (!listen())
        qCWarning(lcApplication, "Cannot listen on %s; trying again", qPrintable(m_path));
    m_watch = new QTimer(this);
    m_watch->setInterval(listenerCheckMs);
    connect(m_watch, &QTimer::timeout, this, &UnixCommandSocket::keepListening);
    m_watch->start();
    return Claim::listening;
}

// Call only with the lock held and no listener open. The members are set only once every step has
// succeeded, so a failure leaves m_listener at -1, which keepListening takes as a reason to retry.
bool UnixCommandSocket::listen()
{
    const std::optional<sockaddr_un> address = addressOf(m_path);
    if (!address)
        return false;
    // The lock is ours: whatever socket file is left belongs to an instance that is gone.
    unlink(m_path.toLocal8Bit().constData());
    // Non-blocking because accept() loops until the queue is empty; a blocking listener would hang
    // the GUI thread there.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    // Made owner-only from the start, not narrowed after others could connect.
    const mode_t previous = umask(0177);
    const bool bound =
        bind(listener, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0;
    // The mask applies to the whole process, so it is put back right after bind has made the file
    // (0777 without 0177 leaves 0600).
    umask(previous);
    if (!bound || ::listen(listener, SOMAXCONN) != 0) {
        ::close(listener);
        return false;
    }
    m_listener = listener;
    m_inode = inodeOf(m_path);
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixCommandSocket::accept);
    return true;
}

void UnixCommandSocket::keepListening()
{
    if (m_listener >= 0 && inodeOf(m_path) == m_inode)
        return;
    qCWarning(lcApplication, "The command socket stopped listening; listening again");
    if (m_listener >= 0) {
        // The notifier goes before its descriptor is closed, so it never watches a number that may
        // be reused.
        delete m_notifier;
        m_notifier = nullptr;
        ::close(m_listener);
        m_listener = -1;
    }
    listen();
}

void UnixCommandSocket::accept()
{
    // Takes all waiting connections in one go; the empty queue ends it with EAGAIN, which returns
    // below without a warning.
    for (;;) {
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors the listener stays, and rests a moment rather than being
                // woken at once for the same waiting connection.
                qCWarning(lcApplication, "Cannot accept on %s (%s)", qPrintable(m_path),
                          std::strerror(errno));
                m_notifier->setEnabled(false);
                // The notifier is the timer's context object, so if keepListening deletes it
                // within these 100 ms the callback is dropped.
                QTimer::singleShot(100, m_notifier,
                                   [notifier = m_notifier] { notifier->setEnabled(true); });
            }
            return;
        }
        if (m_connections.size() >= maxConnections || !isSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        Connection *raw = connection.get();
        raw->fd = fd;
        raw->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(raw->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { read(raw); });
        raw->deadline = std::make_unique<QTimer>();
        raw->deadline->setSingleShot(true);
        connect(raw->deadline.get(), &QTimer::timeout, this, [this, raw] { close(raw); });
        // Counted from the accept and not restarted by reads, so a peer sending a byte at a time
        // is still cut off after two seconds.
        raw->deadline->start(connectionLifetimeMs);
        m_connections.push_back(std::move(connection));
    }
}

// Collects input over as many calls as it takes: "sta" and then "tus\n" reach the handler as
// "status". The notifier fires again while unread bytes remain, so one recv per call is enough.
void UnixCommandSocket::read(Connection *connection)
{
    char buffer[512];
    const ssize_t count = recv(connection->fd, buffer, sizeof buffer, 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Zero means the peer has finished sending; a command still without its newline is dropped
    // unanswered.
    if (count <= 0) {
        close(connection);
        return;
    }
    connection->received.append(buffer, count);
    const qsizetype end = connection->received.indexOf('\n');
    if (end < 0) {
        if (connection->received.size() > maxCommandBytes)
            close(connection);
        return;
    }
    // One command per connection; what follows its line is not read.
    QByteArray answer = m_handler ? m_handler(connection->received.left(end)) : QByteArray();
    // Added even to an empty answer, so the client can tell an empty reply from none.
    answer.append('\n');
    // Answers are a line or two, which the socket's buffer takes at once.
    ::send(connection->fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(connection);
}

// The pointer is only compared until it is found in the list, so one that is already gone is
// ignored.
void UnixCommandSocket::close(Connection *connection)
{
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [connection](const auto &c) { return c.get() == connection; });
    if (found == m_connections.end())
        return;
    // The notifier and timer go with the connection, after the signal that called here.
    (*found)->notifier->setEnabled(false);
    (*found)->deadline->stop();
    ::close((*found)->fd);
    // Moved out before the erase, which would otherwise destroy the notifier or timer whose signal
    // is still running; deleteLater leaves that to the event loop.
    std::unique_ptr<Connection> gone = std::move(*found);
    m_connections.erase(found);
    gone->notifier.release()->deleteLater();
    gone->deadline.release()->deleteLater();
}

// Blocks the calling thread. nullopt means that no complete answer line came; an empty QByteArray
// is a real, empty answer.
std::optional<QByteArray> UnixCommandSocket::send(const QString &path, const QByteArray &command,
                                                  int timeoutMs)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return std::nullopt;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    const auto done = [fd](std::optional<QByteArray> result) {
        ::close(fd);
        return result;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return done(std::nullopt);
    const QByteArray line = command + '\n';
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return done(std::nullopt);
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    while (!answer.contains('\n')) {
        // Worked out anew each round, so an answer in pieces shares one limit: with 1000 ms
        // allowed and 300 gone, the next poll waits at most 700.
        const int left = timeoutMs - int(waited.elapsed());
        pollfd readable{fd, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, left) <= 0)
            return done(std::nullopt);
        char buffer[512];
        const ssize_t count = recv(fd, buffer, sizeof buffer, 0);
        // If the other side closes before the newline, the part already received is discarded.
        if (count <= 0)
            return done(std::nullopt);
        answer.append(buffer, count);
    }
    return done(answer.left(answer.indexOf('\n')));
}
