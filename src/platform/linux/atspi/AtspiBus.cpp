// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/atspi/AtspiBus.h"

#include <atomic>
#include <atspi/atspi-constants.h>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>
#include <QVariant>

namespace {

constexpr int replyTimeoutMs = 2000;

const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

// The match rule of the Collection interface, in the order its D-Bus signature
// (aiia{ss}iaiiasib) lays it out: states, attributes, roles and interfaces, each with how
// it must match, then whether the whole rule is inverted.
struct CollectionMatchRule {
    QList<int> states;
    int stateMatch = ATSPI_Collection_MATCH_ALL;
    QMap<QString, QString> attributes;
    int attributeMatch = ATSPI_Collection_MATCH_ALL;
    QList<int> roles;
    int roleMatch = ATSPI_Collection_MATCH_ANY;
    QStringList interfaces;
    int interfaceMatch = ATSPI_Collection_MATCH_ALL;
    bool invert = false;
};

// The D-Bus encodes bit sets as arrays of 32-bit words, lowest word first.
QList<int> bitSet(int bit, int words)
{
    QList<int> set(words, 0);
    set[bit / 32] = int(1u << (bit % 32));
    return set;
}

AtspiError errorOf(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return AtspiError::none;
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return AtspiError::timedOut;
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return AtspiError::gone;
    if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface"))
        return AtspiError::missing;
    return AtspiError::failed;
}

QList<AtspiObject> objectList(const QDBusArgument &argument)
{
    QList<AtspiObject> objects;
    argument.beginArray();
    while (!argument.atEnd()) {
        AtspiObject object;
        argument.beginStructure();
        argument >> object.service >> object.path;
        argument.endStructure();
        objects.append(object);
    }
    argument.endArray();
    return objects;
}

template <typename T, typename Read> AtspiReply<T> replyOf(const QDBusMessage &reply, Read read)
{
    AtspiReply<T> result;
    result.error = errorOf(reply);
    if (result.ok() && reply.arguments().isEmpty())
        result.error = AtspiError::failed;
    if (result.ok())
        result.value = read(reply.arguments().constFirst());
    return result;
}

QDBusMessage accessibleCall(const AtspiObject &object, const QString &interface,
                            const QString &method)
{
    return QDBusMessage::createMethodCall(object.service, object.path.path(), interface, method);
}

} // namespace

QDBusArgument &operator<<(QDBusArgument &argument, const CollectionMatchRule &rule)
{
    argument.beginStructure();
    argument << rule.states << rule.stateMatch << rule.attributes << rule.attributeMatch
             << rule.roles << rule.roleMatch << rule.interfaces << rule.interfaceMatch
             << rule.invert;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, CollectionMatchRule &rule)
{
    argument.beginStructure();
    argument >> rule.states >> rule.stateMatch >> rule.attributes >> rule.attributeMatch >>
        rule.roles >> rule.roleMatch >> rule.interfaces >> rule.interfaceMatch >> rule.invert;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(CollectionMatchRule)

std::optional<AtspiBus> AtspiBus::connect(const QString &address)
{
    // Each reader gets a connection of its own: the registry keeps event registrations per
    // connection, and ending one reader must not cut another off.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("hushtone-accessibility-bus-%1").arg(++serial);
    QDBusConnection connection = QDBusConnection::connectToBus(address, name);
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return std::nullopt;
    }
    return AtspiBus(connection);
}

void AtspiBus::disconnect()
{
    QDBusConnection::disconnectFromBus(m_bus.name());
}

QDBusMessage AtspiBus::call(const QDBusMessage &message) const
{
    return m_bus.call(message, QDBus::Block, replyTimeoutMs);
}

AtspiReply<QList<AtspiObject>> AtspiBus::applications() const
{
    return children({registryService, QDBusObjectPath(QStringLiteral(ATSPI_DBUS_PATH_ROOT))});
}

AtspiReply<qint64> AtspiBus::processId(const QString &service) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    message << service;
    return replyOf<qint64>(call(message), [](const QVariant &v) { return v.toLongLong(); });
}

AtspiReply<QString> AtspiBus::name(const AtspiObject &object) const
{
    QDBusMessage message = accessibleCall(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("Get"));
    message << accessibleInterface << QStringLiteral("Name");
    return replyOf<QString>(call(message), [](const QVariant &v) {
        return v.value<QDBusVariant>().variant().toString();
    });
}

AtspiReply<uint> AtspiBus::role(const AtspiObject &object) const
{
    return replyOf<uint>(
        call(accessibleCall(object, accessibleInterface, QStringLiteral("GetRole"))),
        [](const QVariant &v) { return v.toUInt(); });
}

AtspiReply<QList<AtspiObject>> AtspiBus::children(const AtspiObject &object) const
{
    return replyOf<QList<AtspiObject>>(
        call(accessibleCall(object, accessibleInterface, QStringLiteral("GetChildren"))),
        [](const QVariant &v) { return objectList(v.value<QDBusArgument>()); });
}

AtspiReply<quint64> AtspiBus::states(const AtspiObject &object) const
{
    return replyOf<quint64>(
        call(accessibleCall(object, accessibleInterface, QStringLiteral("GetState"))),
        [](const QVariant &v) {
            const QDBusArgument argument = v.value<QDBusArgument>();
            QList<uint> words;
            argument >> words;
            quint64 states = 0;
            for (qsizetype i = 0; i < words.size() && i < 2; ++i)
                states |= quint64(words[i]) << (32 * i);
            return states;
        });
}

AtspiReply<QList<AtspiObject>> AtspiBus::relationTargets(const AtspiObject &object,
                                                         uint relationType) const
{
    return replyOf<QList<AtspiObject>>(
        call(accessibleCall(object, accessibleInterface, QStringLiteral("GetRelationSet"))),
        [relationType](const QVariant &v) {
            const QDBusArgument argument = v.value<QDBusArgument>();
            QList<AtspiObject> targets;
            argument.beginArray();
            while (!argument.atEnd()) {
                uint type = 0;
                argument.beginStructure();
                argument >> type;
                const QList<AtspiObject> related = objectList(argument);
                argument.endStructure();
                if (type == relationType)
                    targets += related;
            }
            argument.endArray();
            return targets;
        });
}

AtspiReply<QString> AtspiBus::documentAttribute(const AtspiObject &document,
                                                const QString &attribute) const
{
    QDBusMessage message = accessibleCall(document, QStringLiteral("org.a11y.atspi.Document"),
                                          QStringLiteral("GetAttributeValue"));
    message << attribute;
    return replyOf<QString>(call(message), [](const QVariant &v) { return v.toString(); });
}

AtspiReply<QList<AtspiObject>> AtspiBus::showingWebDocuments(const AtspiObject &object) const
{
    static const QMetaType registered = qDBusRegisterMetaType<CollectionMatchRule>();
    Q_UNUSED(registered);
    CollectionMatchRule rule;
    rule.states = bitSet(ATSPI_STATE_SHOWING, 2);
    rule.roles = bitSet(ATSPI_ROLE_DOCUMENT_WEB, 4);
    QDBusMessage message = accessibleCall(object, QStringLiteral("org.a11y.atspi.Collection"),
                                          QStringLiteral("GetMatches"));
    message << QVariant::fromValue(rule) << uint(ATSPI_Collection_SORT_ORDER_CANONICAL) << int(1)
            << true;
    return replyOf<QList<AtspiObject>>(
        call(message), [](const QVariant &v) { return objectList(v.value<QDBusArgument>()); });
}

bool AtspiBus::registerEvent(const QString &event) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        registryService, QStringLiteral(ATSPI_DBUS_PATH_REGISTRY),
        QStringLiteral(ATSPI_DBUS_INTERFACE_REGISTRY), QStringLiteral("RegisterEvent"));
    message << event;
    return call(message).type() == QDBusMessage::ReplyMessage;
}
