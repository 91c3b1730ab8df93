// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PortalStandIn.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMutex>
#include <QVariantMap>

// One shortcut as the portal passes them: its id and its properties.
struct StandInShortcut {
    QString id;
    QVariantMap properties;
};
// Lets a QVariant carry the struct, alone or in the list that boundShortcuts() returns.
Q_DECLARE_METATYPE(StandInShortcut)

inline QDBusArgument &operator<<(QDBusArgument &argument, const StandInShortcut &shortcut)
{
    // On the bus a shortcut is a structure of a string and a string-to-variant map, signature
    // (sa{sv}). The order written here must match the order read below.
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, StandInShortcut &shortcut)
{
    // Reads the fields in the order they were written; swapping them would no longer fit the
    // (sa{sv}) signature.
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// The D-Bus side of the stand-in below; lives on the stand-in's thread. Like a desktop whose
// user binds Ctrl+Alt+G to the first shortcut named and leaves the others without keys, and
// remembers that for the next session.
class ShortcutsPortalObject final : public PortalObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    ShortcutsPortalObject() : PortalObject("shortcuts-portal")
    {
        // QtDBus must know both types before it can deliver a call to BindShortcuts or marshal the
        // list in a reply. The list needs its own registration besides that of its element.
        qDBusRegisterMetaType<StandInShortcut>();
        qDBusRegisterMetaType<QList<StandInShortcut>>();
    }

    uint version() const { return 1; }

    QString lastSession() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_session;
    }
    QStringList descriptions() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_descriptions;
    }

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own member names
    Q_SCRIPTABLE QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &call)
    {
        // A caller's unique name holds characters that an object path does not allow. For example,
        // ":1.42" loses its colon and becomes "1_42", so with the token "abc" the session path
        // ends in "/session/1_42/abc".
        QString sender = call.service().mid(1);
        sender.replace(u'.', u'_');
        const QString session =
            QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
        {
            const QMutexLocker lock(&m_mutex);
            m_session = session;
        }
        // The handle goes out as a string inside the results, not as an object path.
        return respond(call, options, {{QStringLiteral("session_handle"), session}});
    }

    Q_SCRIPTABLE QDBusObjectPath ListShortcuts(const QDBusObjectPath &, const QVariantMap &options,
                                               const QDBusMessage &call)
    {
        // The session argument is ignored: the answer is whatever the last BindShortcuts left,
        // even from another session, and an empty list before the first one.
        return respond(call, options, {{QStringLiteral("shortcuts"), boundShortcuts()}});
    }

    Q_SCRIPTABLE QDBusObjectPath BindShortcuts(const QDBusObjectPath &,
                                               const QList<StandInShortcut> &shortcuts,
                                               const QString &, const QVariantMap &options,
                                               const QDBusMessage &call)
    {
        {
            // This block must end before the reply is built: boundShortcuts() takes the same
            // mutex, which is not recursive, so holding it there would deadlock.
            const QMutexLocker lock(&m_mutex);
            // A new call replaces the earlier bindings rather than adding to them; an empty list
            // leaves nothing bound.
            m_bound.clear();
            m_descriptions.clear();
            for (const StandInShortcut &shortcut : shortcuts) {
                // A shortcut without a description adds an empty string, so positions here still
                // match those in the call.
                m_descriptions.append(
                    shortcut.properties.value(QStringLiteral("description")).toString());
                QVariantMap properties = shortcut.properties;
                // The list is empty only on the first pass. With shortcuts "a" and "b", "a" gets
                // the keys, replacing any trigger description it came with, and "b" keeps its
                // properties as sent.
                if (m_bound.isEmpty())
                    properties.insert(QStringLiteral("trigger_description"),
                                      QStringLiteral("Ctrl+Alt+G"));
                m_bound.append({shortcut.id, properties});
            }
        }
        return respond(call, options, {{QStringLiteral("shortcuts"), boundShortcuts()}});
    }
    // NOLINTEND(readability-identifier-naming)

private:
    QVariant boundShortcuts() const
    {
        const QMutexLocker lock(&m_mutex);
        // The variant holds its own copy of the list, so the reply can be sent after the lock is
        // released.
        return QVariant::fromValue(m_bound);
    }

    // Guards the three members below; mutable so that the const getters can lock it.
    mutable QMutex m_mutex;
    QString m_session;
    QStringList m_descriptions;
    QList<StandInShortcut> m_bound;
};

// The desktop portal's GlobalShortcuts interface on the test's private session bus.
class ShortcutsPortalStandIn final : public PortalStandIn<ShortcutsPortalObject> {
public:
    QString lastSession() const { return object().lastSession(); }
    QStringList descriptions() const { return object().descriptions(); }

    // The desktop saw the user press the shortcut's keys.
    void press(const QString &session, const QString &id) const
    {
        QDBusMessage activated = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        // The argument types make up the signal's signature: object path, string, unsigned 64-bit
        // timestamp, options map. A plain QString session or an int timestamp would change it.
        activated << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1)
                  << QVariantMap();
        send(activated);
    }
};
