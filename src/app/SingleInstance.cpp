// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include "app/ApplicationActivation.h"
#include "BuildConfig.h"
#include "platform/linux/session/ApplicationLog.h"
#include "platform/linux/session/UnixCommandSocket.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace {
// First word of a socket request; an activation token may follow after one space.
const QByteArray showCommand = "show";
constexpr int timeoutMs = 1000;
// An owner that has just taken the lock may not listen yet; a later launch waits this long.
constexpr int ownerStartMs = 5000;
// Bounds the loop in claimOnBus(), where each round tries for the name and then asks its owner.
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
    // The name's dots become slashes, so org.example.App would give /org/example/App. busName()
    // returns a fresh string, so replacing in place changes nothing shared.
    return u'/' + busName().replace(u'.', u'/');
}

bool SingleInstance::claim()
{
    // The two ways are never combined: a process with a bus connection does not touch the lock
    // file, even when claiming the name fails.
    return m_bus.isConnected() ? claimOnBus() : claimWithLockFile();
}

bool SingleInstance::claimOnBus()
{
    // The object answers before the name is taken, so a launch that finds the name never
    // finds it without the object.
    auto *activation = new ApplicationActivation(this);
    connect(activation, &ApplicationActivation::activated, this, &SingleInstance::showRequested);
    // A failed registration is only logged, and the claim goes on with the name alone.
    if (!m_bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcApplication, "Cannot register %s on the session bus", qPrintable(objectPath()));
    }
    QDBusConnectionInterface *busInterface = m_bus.interface();
    for (int attempt = 0; attempt < handOverAttempts; ++attempt) {
        // Without queueing the bus answers at once whether the name was free, instead of making
        // this process the next owner in line. Refusing replacement keeps a later launch from
        // taking the name away.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            busInterface->registerService(busName(), QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
            return true;
        // An error from the bus itself is not retried: the loop ends and the claim is refused.
        if (!reply.isValid()) {
            qCWarning(lcApplication, "Cannot own %s on the session bus (%s)", qPrintable(busName()),
                      qPrintable(reply.error().message()));
            break;
        }
        // Another instance owns the name; it may be leaving, so a failed hand-over tries
        // the name again.
        if (askOwnerOnBus()) {
            // The owner has taken over, so this process withdraws the object it exported before
            // trying for the name.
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
    // Blocks for up to 5 seconds. An error reply or a timeout counts as no answer and sends
    // claimOnBus() into its next attempt, so three silent attempts can take about 15 seconds.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5 * timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::claimWithLockFile()
{
    // The handler captures this, which is fine because the socket is a member and goes with the
    // object.
    m_socket = std::make_unique<UnixCommandSocket>(
        m_path, [this](const QByteArray &command) { return answer(command); });
    switch (m_socket->claim()) {
    case UnixCommandSocket::Claim::listening:
        return true;
    case UnixCommandSocket::Claim::failed:
        qCWarning(lcApplication,
                  "Cannot take the lock %s; a second launch may start a second instance",
                  qPrintable(m_socket->lockPath()));
        // Without a lock the program still starts: running twice is preferred to not running at
        // all.
        return true;
    case UnixCommandSocket::Claim::heldElsewhere:
        break;
    }
    // From here on this process is only a client of the other instance's socket.
    m_socket.reset();
    QElapsedTimer waited;
    waited.start();
    while (!askRunningInstance()) {
        // Checked only after a failed request, so the owner is asked at least once. Each request
        // has its own timeout, so the whole wait can run somewhat past 5 seconds.
        if (waited.elapsed() > ownerStartMs) {
            qCWarning(lcApplication, "The running instance does not answer; not starting another");
            return false;
        }
        QThread::msleep(100);
    }
    return false;
}

bool SingleInstance::askRunningInstance() const
{
    const QString token =
        ApplicationActivation::activationToken(ApplicationActivation::ownPlatformData());
    QByteArray request = showCommand;
    if (!token.isEmpty())
        request += ' ' + token.toUtf8();
    // Any reply counts as success, whatever it says; only the lack of one makes the caller try
    // again.
    return UnixCommandSocket::send(m_path, request, timeoutMs).has_value();
}

QByteArray SingleInstance::answer(const QByteArray &command)
{
    // The space is part of the test so that a longer word that merely begins with "show" goes to
    // the other commands.
    if (command == showCommand || command.startsWith(showCommand + ' ')) {
        // Skips the word and its space: "show abc" gives "abc", while a bare "show" has nothing at
        // index 5 and gives an empty token.
        Q_EMIT showRequested(QString::fromUtf8(command.mid(showCommand.size() + 1)));
        return QByteArrayLiteral("ok");
    }
    // Empty until setCommands() is called, though the socket may already be listening.
    if (m_commands)
        return m_commands(command);
    return QByteArrayLiteral("error Hushtone is still starting");
}
