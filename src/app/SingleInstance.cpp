#include "app/SingleInstance.h"

#include "BuildConfig.h"
#include "platform/linux/session/ApplicationLog.h"
#include "platform/linux/session/PeerCredentials.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
const QByteArray showRequest = "show\n";
constexpr int timeoutMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), path(std::move(socketPath))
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

bool SingleInstance::claim()
{
    if (askRunningInstance())
        return false;
    // Nobody answered: whatever socket file is left belongs to an instance that is gone.
    QLocalServer::removeServer(path);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qCWarning(lcApplication,
                  "Cannot listen on %s (%s); a second launch will start a second "
                  "instance",
                  qPrintable(path), qPrintable(server->errorString()));
        return true;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

bool SingleInstance::askRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(showRequest);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one request is understood; anything else is dropped with the
            // connection.
            if (socket->bytesAvailable() < showRequest.size())
                return;
            const QByteArray received = socket->read(showRequest.size());
            if (received == showRequest)
                Q_EMIT showRequested();
            socket->abort();
        });
    }
}
