// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/AsyncBusCall.h"

#include "platform/linux/common/BoundedDBusCall.h"

#include <QDBusPendingCallWatcher>

// Sends D-Bus method calls without blocking and hands each outcome to a callback from the event
// loop. askNameHasOwner builds on callBoundedAsync and reduces the reply message to a bool. The
// watcher that carries the callback is a child of the context, so the call must be made on the
// context's thread, and that thread must run an event loop.
void callBoundedAsync(const QDBusConnection &bus, const QString &service, const QString &path,
                      const QString &interface, const QString &method,
                      const QVariantList &arguments, QObject *context,
                      std::function<void(const QDBusMessage &reply)> answered)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // Owned by the context, so the reply of a call still out when it goes reaches no one.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, dbusCallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, answered = std::move(answered)] {
                         // Deferred deletion, because the watcher is still emitting its signal and
                         // its reply is read next.
                         watcher->deleteLater();
                         answered(watcher->reply());
                     });
}

void askNameHasOwner(const QDBusConnection &bus, const QString &name, QObject *context,
                     std::function<void(bool owned)> answered)
{
    callBoundedAsync(
        bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name}, context,
        [answered = std::move(answered)](const QDBusMessage &reply) {
            // The emptiness test must come before constFirst(), which requires a non-empty list.
            answered(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                     reply.arguments().constFirst().toBool());
        });
}
