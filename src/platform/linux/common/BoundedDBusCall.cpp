// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/BoundedDBusCall.h"

// Makes blocking D-Bus calls under one shared time limit. nameHasOwner puts its question to the
// bus itself through callBounded. QDBus::Block waits without running an event loop, so the calling
// thread handles no events meanwhile.
QDBusMessage callBounded(const QDBusConnection &bus, const QString &service, const QString &path,
                         const QString &interface, const QString &method,
                         const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, dbusCallTimeoutMs);
}

bool nameHasOwner(const QDBusConnection &bus, const QString &name)
{
    const QDBusMessage reply = callBounded(
        bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name});
    // The type is tested first, since an error message can carry arguments too.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}
