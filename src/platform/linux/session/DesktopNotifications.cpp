// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/DesktopNotifications.h"

#include "platform/linux/session/NotificationsLog.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

// Subscribes to nothing yet; notify() does that through followServer() before its first message.
DesktopNotifications::DesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{}

void DesktopNotifications::followServer()
{
    // A second connection would deliver each signal twice and so run a button's handler twice.
    if (m_following)
        return;
    m_following = true;
    // Naming the service makes the bus deliver only what its current owner sends.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

bool DesktopNotifications::isAvailable() const
{
    // Without a connection there is no bus to ask, and interface() below may be null too.
    if (!m_bus.isConnected())
        return false;
    QDBusConnectionInterface *daemon = m_bus.interface();
    if (!daemon)
        return false;
    // A server that is not running still counts if the bus can start it, because the first call to
    // it will do so. Failed queries read as false and as an empty list.
    return daemon->isServiceRegistered(service).value() ||
           daemon->activatableServiceNames().value().contains(service);
}

bool DesktopNotifications::notify(const DesktopNotification &notification,
                                  std::function<void(const QString &key)> onAction)
{
    if (!isAvailable()) {
        qCInfo(lcNotifications, "No notification server; not shown: %s",
               qPrintable(notification.title));
        return false;
    }
    // Before the first notification goes out, so that no answer to it is missed.
    followServer();
    // Once the capabilities are known, notifications go out directly. Until then each one sends
    // its own question and waits for that reply, so several questions can be under way at once.
    if (m_capabilities) {
        send(notification, std::move(onAction));
        return true;
    }
    // Asked once, the first time: whether buttons and markup are understood.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    // As a child of this object the watcher goes away with it, and a late reply then finds nothing
    // to call.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, notification, onAction = std::move(onAction)] {
                watcher->deleteLater();
                const QDBusPendingReply<QStringList> reply = *watcher;
                // With several questions under way, the first reply decides and the later ones
                // only release their notification.
                if (!m_capabilities) {
                    // An error counts as a server without either feature and is kept as such:
                    // notifications then appear as plain text without buttons.
                    const QStringList names = reply.isError() ? QStringList() : reply.value();
                    m_capabilities = Capabilities{names.contains(QStringLiteral("actions")),
                                                  names.contains(QStringLiteral("body-markup"))};
                }
                send(notification, onAction);
            });
    // True means that the notification was accepted for sending; a later refusal by the server is
    // only logged.
    return true;
}

void DesktopNotifications::send(const DesktopNotification &notification,
                                std::function<void(const QString &key)> onAction)
{
    QStringList actions;
    // Callers must have set m_capabilities before, as it is read here unchecked.
    if (m_capabilities->actions) {
        // The protocol wants one flat list: ("default", "Open") and ("stop", "Stop") become
        // default, Open, stop, Stop.
        for (const auto &[key, label] : notification.actions)
            actions << key << label;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    // A server that reads markup would take "a < b" for a tag, so it gets "a &lt; b"; one that
    // does not would show the escapes literally.
    const QString body =
        m_capabilities->bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The D-Bus signature follows from the C++ types, so the casts matter. An id of 0 replaces no
    // earlier notification, and -1 leaves the display time to the server.
    call.setArguments({QCoreApplication::applicationName(), uint(0),
                       QGuiApplication::desktopFileName(), notification.title, body, actions, hints,
                       int(-1)});
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, title = notification.title, onAction = std::move(onAction)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    qCWarning(lcNotifications, "The notification server refused \"%s\": %s",
                              qPrintable(title), qPrintable(reply.error().message()));
                    return;
                }
                // The id is known only from this reply, and both signals refer to it. Without a
                // handler nothing is stored, and clicks are ignored.
                if (onAction)
                    m_handlers.insert(reply.value(), onAction);
            });
}

void DesktopNotifications::actionInvoked(uint id, const QString &key)
{
    // Ids with no stored handler, such as those of other programs' notifications, end here.
    const auto handler = m_handlers.constFind(id);
    if (handler == m_handlers.constEnd())
        return;
    // The handler may open windows and send further notifications; it runs on a copy.
    const std::function<void(const QString &)> run = *handler;
    run(key);
}

void DesktopNotifications::notificationClosed(uint id, uint)
{
    // Handlers stay through a button press and leave here; an unknown id removes nothing.
    m_handlers.remove(id);
}
