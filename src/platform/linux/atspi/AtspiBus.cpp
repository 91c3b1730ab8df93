// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/atspi/AtspiBus.h"

#include <atomic>
#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>
#include <QDBusMessage>

namespace {

// Turns each accessibility query into a blocking libdbus call and decodes the answer into a typed
// AtspiReply. A query builds its message, fills in arguments with the append helpers, passes it to
// AtspiBus::call, which sends and releases it, and lets replyOf run a reader over the reply. A
// message that could not be built travels the same path as a null pointer and comes out as
// AtspiError::failed. Event registration goes through the Qt connection instead, because that is
// the one that receives signals.
constexpr int replyTimeoutMs = 2000;

const char *const registryService = "org.a11y.atspi.Registry";
const char *const accessibleInterface = "org.a11y.atspi.Accessible";

// None for a name or path the bus would refuse: the objects come from the applications'
// answers, and libdbus ends the program on a malformed one.
DBusMessage *methodCall(const AtspiObject &object, const char *interface, const char *method)
{
    const QByteArray service = object.service.toUtf8();
    const QByteArray path = object.path.path().toUtf8();
    if (!dbus_validate_bus_name(service.constData(), nullptr) ||
        !dbus_validate_path(path.constData(), nullptr))
        return nullptr;
    return dbus_message_new_method_call(service.constData(), path.constData(), interface, method);
}

bool appendString(DBusMessageIter *iter, const QString &text)
{
    // libdbus wants the address of a char pointer for a string and copies the text while
    // appending, so the bytes need to live only until the call returns.
    const QByteArray bytes = text.toUtf8();
    const char *value = bytes.constData();
    return dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &value);
}

// libdbus reads the value as raw memory of the width that the D-Bus type implies, so T must match
// it. This is why callers spell out dbus_bool_t: it is four bytes wide, a C++ bool usually one.
template <typename T> bool appendBasic(DBusMessageIter *iter, int type, T value)
{
    return dbus_message_iter_append_basic(iter, type, &value);
}

// Appends an array of 32-bit integers ("ai").
bool appendIntegers(DBusMessageIter *iter, const QList<dbus_int32_t> &values)
{
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, DBUS_TYPE_INT32_AS_STRING, &array))
        return false;
    bool ok = true;
    for (const dbus_int32_t value : values)
        ok = ok && appendBasic(&array, DBUS_TYPE_INT32, value);
    // The close stands on the left of && so that it runs even after a failed append.
    return dbus_message_iter_close_container(iter, &array) && ok;
}

// Appends an empty array of this element signature.
bool appendEmpty(DBusMessageIter *iter, const char *signature)
{
    DBusMessageIter array;
    // The element signature is needed even with no elements, since it becomes part of the
    // message's own signature.
    return dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, signature, &array) &&
           dbus_message_iter_close_container(iter, &array);
}

// The D-Bus encodes bit sets as arrays of 32-bit words, lowest word first.
QList<dbus_int32_t> bitSet(int bit, int words)
{
    // Bit 95 in four words lands in word 95 / 32 = 2 at position 95 % 32 = 31, which gives {0, 0,
    // 0x80000000, 0}; the unsigned 1u lets the shift reach that top bit. The bit must be below 32
    // * words, because indexing does not grow the list.
    QList<dbus_int32_t> set(words, 0);
    set[bit / 32] = dbus_int32_t(1u << (bit % 32));
    return set;
}

// The match rule of the Collection interface, laid out as its D-Bus signature
// (aiia{ss}iaiiasib) has it: the showing web documents, whatever their attributes and
// interfaces, not inverted.
bool appendShowingWebDocumentsRule(DBusMessageIter *iter)
{
    DBusMessageIter rule;
    // A struct is opened without a contained signature; libdbus derives it from the fields
    // appended.
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &rule))
        return false;
    // Each list is followed by the match type that applies to it: states, attributes, roles,
    // interfaces, and last the invert flag. The order must stay as it is, since the receiver tells
    // the fields apart by position alone. The first failed append skips the rest.
    const bool ok = appendIntegers(&rule, bitSet(ATSPI_STATE_SHOWING, 2)) &&
                    appendBasic<dbus_int32_t>(&rule, DBUS_TYPE_INT32, ATSPI_Collection_MATCH_ALL) &&
                    appendEmpty(&rule, "{ss}") &&
                    appendBasic<dbus_int32_t>(&rule, DBUS_TYPE_INT32, ATSPI_Collection_MATCH_ALL) &&
                    appendIntegers(&rule, bitSet(ATSPI_ROLE_DOCUMENT_WEB, 4)) &&
                    appendBasic<dbus_int32_t>(&rule, DBUS_TYPE_INT32, ATSPI_Collection_MATCH_ANY) &&
                    appendEmpty(&rule, DBUS_TYPE_STRING_AS_STRING) &&
                    appendBasic<dbus_int32_t>(&rule, DBUS_TYPE_INT32, ATSPI_Collection_MATCH_ALL) &&
                    appendBasic<dbus_bool_t>(&rule, DBUS_TYPE_BOOLEAN, false);
    return dbus_message_iter_close_container(iter, &rule) && ok;
}

// Strings and object paths both come out as a char pointer into the message. The QString is a
// copy, so it outlives the reply. An iterator past the last argument has neither type and gives
// nullopt.
std::optional<QString> stringAt(DBusMessageIter *iter)
{
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRING &&
        dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_OBJECT_PATH)
        return std::nullopt;
    const char *value = nullptr;
    dbus_message_iter_get_basic(iter, &value);
    return QString::fromUtf8(value);
}

// The type check comes first because libdbus writes as many bytes as the actual argument has; T
// must be of the width that belongs to the type passed in.
template <typename T> std::optional<T> basicAt(DBusMessageIter *iter, int type)
{
    if (dbus_message_iter_get_arg_type(iter) != type)
        return std::nullopt;
    T value{};
    dbus_message_iter_get_basic(iter, &value);
    return value;
}

// Reads an array of (service, path) structures, "a(so)".
std::optional<QList<AtspiObject>> objectsAt(DBusMessageIter *iter)
{
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_ARRAY)
        return std::nullopt;
    QList<AtspiObject> objects;
    DBusMessageIter array;
    dbus_message_iter_recurse(iter, &array);
    // Past the last element the type is no longer a struct, which ends the loop. An empty array
    // therefore gives an empty list, not nullopt.
    for (; dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&array)) {
        DBusMessageIter fields;
        dbus_message_iter_recurse(&array, &fields);
        const std::optional<QString> service = stringAt(&fields);
        dbus_message_iter_next(&fields);
        const std::optional<QString> path = stringAt(&fields);
        // One malformed entry rejects the whole list, so callers never take a partial list for a
        // complete one.
        if (!service || !path)
            return std::nullopt;
        objects.append({*service, QDBusObjectPath(*path)});
    }
    return objects;
}

// Reads the reply's first argument with the reader; a reply that does not have the expected
// shape counts as a failed call.
template <typename T, typename Read> AtspiReply<T> replyOf(const AtspiCallReply &reply, Read read)
{
    // An error from the call is passed on unchanged, so timedOut, gone and missing stay distinct
    // for the caller. Only a reply that arrived but could not be decoded becomes failed here.
    AtspiReply<T> result;
    result.error = reply.error;
    if (!result.ok())
        return result;
    DBusMessageIter iter;
    std::optional<T> value;
    // Initialising the iterator fails for a reply without arguments; the value then stays empty
    // and the reply counts as failed.
    if (dbus_message_iter_init(reply.message.get(), &iter))
        value = read(&iter);
    if (value)
        result.value = std::move(*value);
    else
        result.error = AtspiError::failed;
    return result;
}

} // namespace

std::optional<AtspiBus> AtspiBus::connect(const QString &address)
{
    // Each reader gets connections of its own: the registry keeps event registrations per
    // connection, and ending one reader must not cut another off.
    static std::atomic<int> serial{0};
    // connectToBus hands back the existing connection when a name is already in use, so the atomic
    // counter gives each call a new name, ending in 1, then 2, even across threads.
    const QString name = QStringLiteral("hushtone-accessibility-bus-%1").arg(++serial);
    QDBusConnection connection = QDBusConnection::connectToBus(address, name);
    std::shared_ptr<AtspiCallConnection> calls = AtspiCallConnection::open(address);
    if (!connection.isConnected() || !calls) {
        // Also reached when only one of the two connections opened: Qt keeps a named connection
        // until it is removed by name, while the call connection closes in its destructor.
        QDBusConnection::disconnectFromBus(name);
        return std::nullopt;
    }
    return AtspiBus(connection, std::move(calls));
}

void AtspiBus::disconnect()
{
    QDBusConnection::disconnectFromBus(m_bus.name());
    // The object is closed but not released, so a copy that makes a call afterwards gets an error
    // reply and not a null pointer.
    m_calls->close();
}

bool AtspiBus::isConnected() const
{
    // Calls and signals use separate connections, and losing either one makes the handle count as
    // disconnected.
    return m_bus.isConnected() && m_calls->isConnected();
}

// Takes over the caller's reference to the message, whether or not the call succeeds, so callers
// must not touch it afterwards. Null is allowed and comes back as failed without anything being
// sent.
AtspiCallReply AtspiBus::call(DBusMessage *message) const
{
    AtspiCallReply reply = m_calls->call(message, replyTimeoutMs);
    if (message)
        dbus_message_unref(message);
    return reply;
}

AtspiReply<QList<AtspiObject>> AtspiBus::applications() const
{
    // The registry's root object has the applications' root objects as its children, so the
    // ordinary child query serves here.
    return children({QString::fromLatin1(registryService),
                     QDBusObjectPath(QStringLiteral(ATSPI_DBUS_PATH_ROOT))});
}

AtspiReply<qint64> AtspiBus::processId(const QString &service) const
{
    // Addressed to the bus daemon; the service is only a string argument here, not the
    // destination.
    DBusMessage *message = dbus_message_new_method_call(
        DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID");
    DBusMessageIter iter;
    dbus_message_iter_init_append(message, &iter);
    appendString(&iter, service);
    return replyOf<qint64>(call(message), [](DBusMessageIter *reply) -> std::optional<qint64> {
        return basicAt<dbus_uint32_t>(reply, DBUS_TYPE_UINT32);
    });
}

AtspiReply<QString> AtspiBus::name(const AtspiObject &object) const
{
    DBusMessage *message = methodCall(object, DBUS_INTERFACE_PROPERTIES, "Get");
    if (message) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(message, &iter);
        appendString(&iter, QString::fromLatin1(accessibleInterface));
        appendString(&iter, QStringLiteral("Name"));
    }
    return replyOf<QString>(call(message), [](DBusMessageIter *reply) -> std::optional<QString> {
        // Properties.Get wraps its result in a variant, so the reader steps one level in before it
        // takes the string.
        if (dbus_message_iter_get_arg_type(reply) != DBUS_TYPE_VARIANT)
            return std::nullopt;
        DBusMessageIter value;
        dbus_message_iter_recurse(reply, &value);
        return stringAt(&value);
    });
}

AtspiReply<uint> AtspiBus::role(const AtspiObject &object) const
{
    return replyOf<uint>(call(methodCall(object, accessibleInterface, "GetRole")),
                         [](DBusMessageIter *reply) -> std::optional<uint> {
                             return basicAt<dbus_uint32_t>(reply, DBUS_TYPE_UINT32);
                         });
}

AtspiReply<QList<AtspiObject>> AtspiBus::children(const AtspiObject &object) const
{
    return replyOf<QList<AtspiObject>>(call(methodCall(object, accessibleInterface, "GetChildren")),
                                       objectsAt);
}

AtspiReply<quint64> AtspiBus::states(const AtspiObject &object) const
{
    return replyOf<quint64>(call(methodCall(object, accessibleInterface, "GetState")),
                            [](DBusMessageIter *reply) -> std::optional<quint64> {
                                if (dbus_message_iter_get_arg_type(reply) != DBUS_TYPE_ARRAY)
                                    return std::nullopt;
                                DBusMessageIter words;
                                dbus_message_iter_recurse(reply, &words);
                                quint64 states = 0;
                                // The lower word comes first: words 0x2 and 0x1 combine to
                                // 0x100000002. The cast to 64 bits must precede the shift, as
                                // shifting a 32-bit value by 32 is undefined. A missing word
                                // leaves its bits at zero, so a short or empty array still counts
                                // as a success.
                                for (int i = 0; i < 2; ++i, dbus_message_iter_next(&words)) {
                                    const std::optional<dbus_uint32_t> word =
                                        basicAt<dbus_uint32_t>(&words, DBUS_TYPE_UINT32);
                                    if (!word)
                                        break;
                                    states |= quint64(*word) << (32 * i);
                                }
                                return states;
                            });
}

AtspiReply<QList<AtspiObject>> AtspiBus::relationTargets(const AtspiObject &object,
                                                         uint relationType) const
{
    return replyOf<QList<AtspiObject>>(
        call(methodCall(object, accessibleInterface, "GetRelationSet")),
        [relationType](DBusMessageIter *reply) -> std::optional<QList<AtspiObject>> {
            // a(ua(so)): each relation's type and its targets.
            if (dbus_message_iter_get_arg_type(reply) != DBUS_TYPE_ARRAY)
                return std::nullopt;
            QList<AtspiObject> targets;
            DBusMessageIter relations;
            dbus_message_iter_recurse(reply, &relations);
            for (; dbus_message_iter_get_arg_type(&relations) == DBUS_TYPE_STRUCT;
                 dbus_message_iter_next(&relations)) {
                DBusMessageIter relation;
                dbus_message_iter_recurse(&relations, &relation);
                const std::optional<dbus_uint32_t> type =
                    basicAt<dbus_uint32_t>(&relation, DBUS_TYPE_UINT32);
                dbus_message_iter_next(&relation);
                const std::optional<QList<AtspiObject>> related = objectsAt(&relation);
                // Relations of other types are decoded too, so a malformed one anywhere fails the
                // whole call.
                if (!type || !related)
                    return std::nullopt;
                // Several relations of the wanted type are joined into one list. If none matches,
                // the result is a successful empty list, on which readWindowDocument falls back to
                // showingWebDocuments.
                if (*type == relationType)
                    targets += *related;
            }
            return targets;
        });
}

AtspiReply<QString> AtspiBus::documentAttribute(const AtspiObject &document,
                                                const QString &attribute) const
{
    DBusMessage *message = methodCall(document, "org.a11y.atspi.Document", "GetAttributeValue");
    if (message) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(message, &iter);
        appendString(&iter, attribute);
    }
    // An empty string is a successful reply, distinct from an error; readWindowDocument relies on
    // this for pages that have no address yet.
    return replyOf<QString>(call(message), stringAt);
}

AtspiReply<QList<AtspiObject>> AtspiBus::showingWebDocuments(const AtspiObject &object) const
{
    DBusMessage *message = methodCall(object, "org.a11y.atspi.Collection", "GetMatches");
    if (message) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(message, &iter);
        // After the rule come the sort order, the maximum number of matches and whether to
        // traverse. With a maximum of 1 the application can stop at the first match, and
        // readWindowDocument uses only the first.
        const bool built = appendShowingWebDocumentsRule(&iter) &&
                           appendBasic<dbus_uint32_t>(&iter, DBUS_TYPE_UINT32,
                                                      ATSPI_Collection_SORT_ORDER_CANONICAL) &&
                           appendBasic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, 1) &&
                           appendBasic<dbus_bool_t>(&iter, DBUS_TYPE_BOOLEAN, true);
        if (!built) {
            dbus_message_unref(message);
            // Set to null after the release, so that call() reports failed and does not release
            // the message a second time.
            message = nullptr;
        }
    }
    return replyOf<QList<AtspiObject>>(call(message), objectsAt);
}

bool AtspiBus::registerEvent(const QString &event) const
{
    // On the connection that receives the events: the registry forgets a registration when
    // the connection that made it leaves the bus.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(registryService), QStringLiteral(ATSPI_DBUS_PATH_REGISTRY),
        QStringLiteral(ATSPI_DBUS_INTERFACE_REGISTRY), QStringLiteral("RegisterEvent"));
    message << event;
    // An error reply and a timeout both arrive as a message of another type, so both give false.
    return m_bus.call(message, QDBus::Block, replyTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
