// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/StatusNotifierHostWatch.h"

#include "platform/linux/common/BoundedDBusCall.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <utility>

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
    if (!m_bus.isConnected()) {
        m_answered = true;
        return;
    }
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                ownerChanged(newOwner);
            });
    // A panel that starts or stops its tray while the watcher stays says so. One connection
    // for every announcement of the interface: each costs the start a wait for Qt's D-Bus
    // thread.
    m_bus.connect(QString(), watcherPath, watcherInterface, QString(), this,
                  SLOT(watcherAnnounced(QDBusMessage)));
    ask();
}

bool StatusNotifierHostWatch::isAvailable()
{
    if (!m_answered && m_question) {
        QDBusPendingCallWatcher *question = std::exchange(m_question, nullptr);
        // The pending call's own wait: the watcher's would deliver its signal from here.
        question->QDBusPendingCall::waitForFinished();
        const QDBusMessage reply = question->reply();
        delete question;
        take(reply, false);
    }
    return m_available;
}

void StatusNotifierHostWatch::ownerChanged(const QString &newOwner)
{
    m_owner = newOwner;
    if (!newOwner.isEmpty()) {
        ask();
        return;
    }
    delete std::exchange(m_question, nullptr);
    setAvailable(false, true);
}

void StatusNotifierHostWatch::watcherAnnounced(const QDBusMessage &message)
{
    if (m_owner.isEmpty() || message.service() != m_owner)
        return;
    const QString member = message.member();
    if (member == QLatin1String("StatusNotifierHostRegistered") ||
        member == QLatin1String("StatusNotifierHostUnregistered"))
        ask();
}

void StatusNotifierHostWatch::ask()
{
    delete m_question;
    m_question =
        new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuestion(), dbusCallTimeoutMs), this);
    connect(m_question, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *question) {
                m_question = nullptr;
                question->deleteLater();
                take(question->reply(), true);
            });
}

void StatusNotifierHostWatch::take(const QDBusMessage &reply, bool announce)
{
    // A reply comes from the watcher's own connection; an error from the bus itself (no one
    // owns the name) or from Qt (no answer in time) names no owner.
    if (reply.service().startsWith(u':'))
        m_owner = reply.service();
    else if (reply.type() == QDBusMessage::ReplyMessage)
        askOwner();
    setAvailable(answersYes(reply), announce);
}

void StatusNotifierHostWatch::askOwner()
{
    // Newer Qt names a reply by the service it was sent to, not by the connection that sent
    // it; the bus says who that is.
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner << watcherService;
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(owner, dbusCallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *answered) {
                answered->deleteLater();
                const QDBusMessage reply = answered->reply();
                if (m_owner.isEmpty() && reply.type() == QDBusMessage::ReplyMessage &&
                    !reply.arguments().isEmpty())
                    m_owner = reply.arguments().constFirst().toString();
            });
}

void StatusNotifierHostWatch::setAvailable(bool available, bool announce)
{
    if (!m_answered) {
        m_answered = true;
        m_available = available;
        if (announce)
            Q_EMIT answered();
        return;
    }
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}
