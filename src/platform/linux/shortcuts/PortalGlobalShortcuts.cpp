// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/shortcuts/PortalGlobalShortcuts.h"

#include "platform/linux/common/AsyncBusCall.h"
#include "platform/linux/shortcuts/ShortcutsLog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace {

// Reaches keyboard shortcuts through the desktop portal over D-Bus. open() checks that the
// interface exists, then creates the object, which connects its signals and asks for a session.
// Once the session's path is in m_session, the shortcuts bound earlier are listed; chooseKeys()
// needs that path too. Lists from either request and from the change signal all end in
// takeShortcuts(), which refills the map that keys() reads.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One shortcut as the portal passes them: its id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Writes the D-Bus structure (sa{sv}). The order of the fields is the wire format and must stay
// the same as in the reading operator.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order in which the writing operator puts them.
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Lets the type travel in a QVariant. The macro must stand at global scope, hence the break in the
// unnamed namespace, and before the first use of the type in a variant.
Q_DECLARE_METATYPE(PortalShortcut)

namespace {

// The ids sent here are those that come back in signals and lists, where shortcutActionOf() turns
// them into actions again. QT_TRANSLATE_NOOP only marks the texts for extraction; the lambda
// translates them when the list is built.
QList<PortalShortcut> ownShortcuts()
{
    const auto described = [](ShortcutAction action, const char *description) {
        return PortalShortcut{
            shortcutId(action),
            {{QStringLiteral("description"),
              QCoreApplication::translate("PortalGlobalShortcuts", description)}}};
    };
    return {described(ShortcutAction::toggle,
                      QT_TRANSLATE_NOOP("PortalGlobalShortcuts", "Turn Hushtone on or off")),
            described(ShortcutAction::pauseFor15Minutes,
                      QT_TRANSLATE_NOOP("PortalGlobalShortcuts", "Pause Hushtone for 15 minutes"))};
}

// The session handle is a string in the portal's description and an object path in some
// portals' answers.
QString pathText(const QVariant &value)
{
    // Either form becomes plain text, so that it can be compared with m_session.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

void PortalGlobalShortcuts::open(const QDBusConnection &bus, QObject *context, Opened opened)
{
    callBoundedAsync(
        bus, portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {shortcutsInterface, QStringLiteral("version")}, context,
        [bus, opened = std::move(opened)](const QDBusMessage &reply) {
            // The property arrives wrapped in a second variant. An error reply, an empty one or a
            // value that is no number (read as 0) all count as no portal.
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
                reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt() < 1) {
                opened(nullptr);
                return;
            }
            // Qt needs both the structure and its list registered before it can marshal them, as
            // chooseKeys() does.
            qDBusRegisterMetaType<PortalShortcut>();
            qDBusRegisterMetaType<QList<PortalShortcut>>();
            auto shortcuts = std::unique_ptr<PortalGlobalShortcuts>(new PortalGlobalShortcuts(bus));
            // The receiver is not told how the session request ends: until it succeeds m_session
            // is empty and keys() has nothing to give.
            shortcuts->createSession();
            opened(std::move(shortcuts));
        });
}

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection &bus)
    : m_bus(bus), m_requests(bus, QStringLiteral("hushtone_shortcuts"))
{
    // Connected before the session is requested, so that no signal of the new session is missed.
    // These are string-based connections, so a renamed slot would fail only at run time.
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(shortcutActivated(QDBusMessage)));
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"),
                  this, SLOT(shortcutsChanged(QDBusMessage)));
}

QString PortalGlobalShortcuts::keys(ShortcutAction action) const
{
    // The text is the desktop's own description of the keys, meant for display. An action the
    // desktop did not list gives an empty string.
    const auto found = m_described.find(action);
    return found == m_described.end() ? QString() : found->second;
}

void PortalGlobalShortcuts::createSession()
{
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("hushtone")}},
            [this](const QVariantMap &results) {
                // Kept before the next request, which passes it as an argument; the signal
                // handlers compare against it as well.
                m_session = pathText(results.value(QStringLiteral("session_handle")));
                qCInfo(lcShortcuts, "Shortcut session %s opened with the desktop portal",
                       qPrintable(m_session));
                // The keys the user bound in an earlier run, if any.
                request(QStringLiteral("ListShortcuts"), {QDBusObjectPath(m_session)}, {},
                        [this](const QVariantMap &listed) {
                            takeShortcuts(listed.value(QStringLiteral("shortcuts")));
                        });
            });
}

void PortalGlobalShortcuts::chooseKeys()
{
    // Without a session there is no valid object path to send.
    if (m_session.isEmpty()) {
        qCWarning(lcShortcuts, "The desktop portal has not opened a shortcut session");
        return;
    }
    request(QStringLiteral("BindShortcuts"),
            {QDBusObjectPath(m_session), QVariant::fromValue(ownShortcuts()), QString()}, {},
            [this](const QVariantMap &results) {
                // The reply lists what is bound once the dialog is done, and replaces what was
                // known before.
                takeShortcuts(results.value(QStringLiteral("shortcuts")));
            });
}

void PortalGlobalShortcuts::request(const QString &method, const QVariantList &arguments,
                                    const QVariantMap &options,
                                    std::function<void(const QVariantMap &)> done)
{
    m_requests.send(
        shortcutsInterface, method, arguments, options,
        [done = std::move(done)](uint code, const QVariantMap &results) {
            // 0: done; 1: the user cancelled; 2: the request failed.
            if (code != 0) {
                qCInfo(lcShortcuts, "The desktop portal did not do what was asked (%u)", code);
                return;
            }
            done(results);
        },
        [method](const QDBusError &error) {
            qCWarning(lcShortcuts, "The desktop portal refused %s: %s", qPrintable(method),
                      qPrintable(error.message()));
        });
}

void PortalGlobalShortcuts::shortcutActivated(const QDBusMessage &signal)
{
    const QVariantList arguments = signal.arguments();
    // The size is checked first because both arguments are read below. Activations of other
    // sessions are dropped.
    if (arguments.size() < 2 || pathText(arguments.at(0)) != m_session)
        return;
    // An id that belongs to no action of the program is ignored.
    if (const std::optional<ShortcutAction> action = shortcutActionOf(arguments.at(1).toString()))
        Q_EMIT activated(*action);
}

void PortalGlobalShortcuts::shortcutsChanged(const QDBusMessage &signal)
{
    const QVariantList arguments = signal.arguments();
    // The second argument is the session's whole list, not just what changed, so it can replace
    // the map.
    if (arguments.size() > 1 && pathText(arguments.at(0)) == m_session)
        takeShortcuts(arguments.at(1));
}

void PortalGlobalShortcuts::takeShortcuts(const QVariant &described)
{
    // A missing or unreadable value becomes an empty list, which clears the map: afterwards keys()
    // is empty for each action.
    const QList<PortalShortcut> shortcuts = qdbus_cast<QList<PortalShortcut>>(described);
    m_described.clear();
    for (const PortalShortcut &shortcut : shortcuts) {
        // An entry with id shortcutId(toggle) and trigger_description "Ctrl+Alt+T" makes
        // keys(toggle) return that text; without the property the text is empty.
        if (const std::optional<ShortcutAction> action = shortcutActionOf(shortcut.id))
            m_described[*action] =
                shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
    // Emitted after each refill, even when the texts are the same as before.
    Q_EMIT keysChanged();
}
