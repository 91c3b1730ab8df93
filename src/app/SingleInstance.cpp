// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include "app/ApplicationActivation.h"
#include "BuildConfig.h"
#include "platform/linux/session/ApplicationLog.h"
#include "platform/linux/session/PeerCredentials.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {
const QByteArray showRequest = "show\n";
constexpr int timeoutMs = 1000;
// An owner that has just taken the lock may not listen yet; a later launch waits this long.
constexpr int ownerStartMs = 5000;
// Same-user connections that send nothing, or too slowly, would hold a descriptor each:
// only a few are kept at once, and none for long.
constexpr int maxOpenConnections = 8;
constexpr int connectionLifetimeMs = 2000;
// How often the owner checks that its socket still listens.
constexpr int listenerCheckMs = 2000;
constexpr int handOverAttempts = 3;
} // namespace

SingleInstance::SingleInstance(QString socketPath, QDBusConnection bus, QObject *parent)
    : QObject(parent), m_path(std::move(socketPath)), m_bus(std::move(bus))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    // The runtime directory is the user's own (mode 0700); Qt creates a private one when
    // the session did not set it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QString::fromUtf8(BuildConfig::appId) +
                                  QStringLiteral(".socket"));
}

QString SingleInstance::busName()
{
    return QString::fromUtf8(BuildConfig::appId);
}

QString SingleInstance::objectPath()
{
    return u'/' + busName().replace(u'.', u'/');
}

bool SingleInstance::claim()
{
    return m_bus.isConnected() ? claimOnBus() : claimWithLockFile();
}

bool SingleInstance::claimOnBus()
{
    // The object answers before the name is taken, so a launch that finds the name never
    // finds it without the object.
    auto *activation = new ApplicationActivation(this);
    connect(activation, &ApplicationActivation::activated, this, &SingleInstance::showRequested);
    if (!m_bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcApplication, "Cannot register %s on the session bus", qPrintable(objectPath()));
    }
    QDBusConnectionInterface *busInterface = m_bus.interface();
    for (int attempt = 0; attempt < handOverAttempts; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            busInterface->registerService(busName(), QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
            return true;
        if (!reply.isValid()) {
            qCWarning(lcApplication, "Cannot own %s on the session bus (%s)", qPrintable(busName()),
                      qPrintable(reply.error().message()));
            break;
        }
        // Another instance owns the name; it may be leaving, so a failed hand-over tries
        // the name again.
        if (askOwnerOnBus()) {
            m_bus.unregisterObject(objectPath());
            return false;
        }
    }
    m_bus.unregisterObject(objectPath());
    qCWarning(lcApplication, "The running instance does not answer; not starting another");
    return false;
}

bool SingleInstance::askOwnerOnBus() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        busName(), objectPath(), QStringLiteral("org.freedesktop.Application"),
        QStringLiteral("Activate"));
    call << ApplicationActivation::ownPlatformData();
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5 * timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::claimWithLockFile()
{
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return true;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        qCWarning(lcApplication,
                  "Cannot take the lock %s; a second launch may start a second instance",
                  qPrintable(m_path + QStringLiteral(".lock")));
        listen();
        return true;
    }
    QElapsedTimer waited;
    waited.start();
    while (!askRunningInstance()) {
        if (waited.elapsed() > ownerStartMs) {
            qCWarning(lcApplication, "The running instance does not answer; not starting another");
            return false;
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::listen()
{
    // The lock is ours: whatever socket file is left belongs to an instance that is gone.
    QLocalServer::removeServer(m_path);
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
        m_watch = new QTimer(this);
        m_watch->setInterval(listenerCheckMs);
        connect(m_watch, &QTimer::timeout, this, &SingleInstance::keepListening);
        m_watch->start();
    }
    if (!m_server->listen(m_path)) {
        qCWarning(lcApplication, "Cannot listen on %s (%s); trying again", qPrintable(m_path),
                  qPrintable(m_server->errorString()));
    }
}

void SingleInstance::keepListening()
{
    // Qt closes a server whose accept failed, and its socket file may be removed under it.
    if (m_server->isListening() && QFileInfo::exists(m_path))
        return;
    qCWarning(lcApplication, "The single-instance socket stopped listening; listening again");
    m_server->close();
    listen();
}

bool SingleInstance::askRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(showRequest);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_openConnections >= maxOpenConnections || !isSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openConnections;
        connect(socket, &QObject::destroyed, this, [this] { --m_openConnections; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(connectionLifetimeMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one request is understood; anything else is dropped with the
            // connection.
            if (socket->bytesAvailable() < showRequest.size())
                return;
            const QByteArray received = socket->read(showRequest.size());
            if (received == showRequest)
                Q_EMIT showRequested(QString());
            socket->abort();
        });
    }
}
