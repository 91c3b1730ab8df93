// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification server on the test's private session bus: it records every
// notification and lets the test press a button on one.
class NotificationServerStandIn final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call as it arrived, with the id the server gave it. The actions list alternates
    // keys and labels, so two buttons make four strings, and the key is the string that press()
    // expects.
    struct Shown {
        uint id;
        QString appName;
        QString title;
        QString body;
        QStringList actions; // key, label, key, label, ...
        QVariantMap hints;
    };

    // Opens a bus connection of its own, under its own name, so that its calls and signals travel
    // over the bus as those of a separate client of the program under test.
    explicit NotificationServerStandIn(QStringList capabilities = {QStringLiteral("actions"),
                                                                   QStringLiteral("body")})
        : m_capabilities(std::move(capabilities)),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("notification-server")))
    {
        // The object goes up before the name is taken: a client that calls as soon as the name
        // appears already finds something at this path.
        m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                             QDBusConnection::ExportScriptableContents);
        // A failed claim on the name does not throw; it shows only through isRegistered(), which a
        // test has to check before relying on the server.
        m_registered = ownBusName(m_bus, QStringLiteral("org.freedesktop.Notifications"));
    }

    ~NotificationServerStandIn() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    bool isRegistered() const { return m_registered; }
    const QList<Shown> &shown() const { return m_shown; }

    // What the server sends when the user presses the button with that key.
    void press(uint id, const QString &key)
    {
        // The signal is built by hand and sent on this connection. The id is not looked up in the
        // recorded notifications, so the test passes the one it read from shown().
        QDBusMessage invoked = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        invoked << id << key;
        m_bus.send(invoked);
    }

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own member names
    Q_SCRIPTABLE QStringList GetCapabilities() { return m_capabilities; }
    Q_SCRIPTABLE uint Notify(const QString &appName, uint, const QString &, const QString &summary,
                             const QString &body, const QStringList &actions,
                             const QVariantMap &hints, int)
    {
        // Records are only ever appended, so ids count up from 1: the first call finds size 0 and
        // gets 1, the second gets 2. The id of a notification to replace is ignored, so a
        // replacement appears as another record.
        m_shown.append({uint(m_shown.size() + 1), appName, summary, body, actions, hints});
        return m_shown.last().id;
    }
    Q_SCRIPTABLE void CloseNotification(uint) {}
    Q_SCRIPTABLE QString GetServerInformation(QString &vendor, QString &version,
                                              QString &specVersion)
    {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }

Q_SIGNALS:
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString &key);
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);
    // NOLINTEND(readability-identifier-naming)

private:
    QStringList m_capabilities;
    QDBusConnection m_bus;
    bool m_registered = false;
    QList<Shown> m_shown;
};
