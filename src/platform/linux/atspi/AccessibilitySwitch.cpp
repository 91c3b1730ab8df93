// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/atspi/AccessibilitySwitch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace {

// Reads and sets the accessibility switch and fetches the accessibility bus address through
// blocking D-Bus calls. Each public function builds a message, sends it on the session bus and
// accepts nothing but a proper reply. Nothing is cached, so every call asks the service again.
constexpr int replyTimeoutMs = 2000;

QDBusMessage busServiceCall(const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
                                          QStringLiteral("/org/a11y/bus"), interface, method);
}

// Blocks the calling thread; a timeout comes back as an error message, which the callers' type
// checks catch.
QDBusMessage callSessionBus(const QDBusMessage &message)
{
    return QDBusConnection::sessionBus().call(message, QDBus::Block, replyTimeoutMs);
}

} // namespace

namespace AccessibilitySwitch {

std::optional<bool> isEnabled()
{
    QDBusMessage get =
        busServiceCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage reply = callSessionBus(get);
    // The emptiness check must come before constFirst(), which needs an element.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Get wraps the property in a D-Bus variant, so it is unwrapped before its type is checked.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    // Without this, a value of another type would be converted and pass for a real on or off.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

bool setEnabled(bool enabled)
{
    QDBusMessage set =
        busServiceCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set expects a variant argument; a bare bool would be sent with the wrong signature.
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
        << QVariant::fromValue(QDBusVariant(enabled));
    // True means the call was accepted; the property is not read back.
    return callSessionBus(set).type() == QDBusMessage::ReplyMessage;
}

std::optional<QString> busAddress()
{
    const QDBusMessage reply = callSessionBus(
        busServiceCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QString address = reply.arguments().constFirst().toString();
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

} // namespace AccessibilitySwitch
