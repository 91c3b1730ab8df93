// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/StatusNotifierHostWatch.h"

#include "platform/linux/common/BoundedDBusCall.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString hostProperty = QStringLiteral("IsStatusNotifierHostRegistered");

QDBusMessage hostQuestion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get.setArguments({watcherInterface, hostProperty});
    return get;
}

bool answersYes(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}
} // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus),
      m_watcher(new QDBusServiceWatcher(watcherService, m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this))
{
    if (!m_bus.isConnected())
        return;
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                ownerChanged(newOwner);
            });
    // A panel that starts or stops its tray while the watcher stays is told by these.
    for (const char *signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_bus.connect(watcherService, watcherPath, watcherInterface, QString::fromLatin1(signal),
                      this, SLOT(hostsChanged()));
    // Where the program starts decides its first windows, so the first answer is waited for.
    m_available = answersYes(m_bus.call(hostQuestion(), QDBus::Block, dbusCallTimeoutMs));
}

void StatusNotifierHostWatch::ownerChanged(const QString &newOwner)
{
    if (newOwner.isEmpty())
        setAvailable(false);
    else
        hostsChanged();
}

void StatusNotifierHostWatch::hostsChanged()
{
    auto *call =
        new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuestion(), dbusCallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        setAvailable(answersYes(call->reply()));
    });
}

void StatusNotifierHostWatch::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}
