// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>

// The D-Bus side of a desktop portal stand-in; lives on the stand-in's thread, on a connection
// of its own by the given name.
class PortalObject : public QObject {
public:
    explicit PortalObject(const char *connectionName)
        : m_connectionName(QString::fromLatin1(connectionName))
    {}

    QString connectionName() const { return m_connectionName; }

protected:
    // Answers at once, with success, through the request object the caller's token names.
    QDBusObjectPath respond(const QDBusMessage &call, const QVariantMap &options,
                            const QVariantMap &results) const
    {
        QString sender = call.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QDBusMessage response = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << uint(0) << results;
        QDBusConnection(m_connectionName).send(response);
        return QDBusObjectPath(path);
    }

private:
    const QString m_connectionName;
};

// The desktop portal on the test's private session bus, the Object's interface exported, on a
// thread of its own: the program reads an interface's version with a bounded blocking call.
template <class Object> class PortalStandIn {
public:
    PortalStandIn() : m_object(new Object)
    {
        m_object->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_object, &QObject::deleteLater);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_object,
            [this] {
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                    m_object->connectionName());
                m_registered =
                    bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_object,
                                       QDBusConnection::ExportScriptableContents |
                                           QDBusConnection::ExportAllProperties) &&
                    ownBusName(bus, QStringLiteral("org.freedesktop.portal.Desktop"));
            },
            Qt::BlockingQueuedConnection);
    }

    ~PortalStandIn()
    {
        QMetaObject::invokeMethod(
            m_object, [this] { QDBusConnection::disconnectFromBus(m_object->connectionName()); },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    PortalStandIn(const PortalStandIn &) = delete;
    PortalStandIn &operator=(const PortalStandIn &) = delete;

    bool isRegistered() const { return m_registered; }

protected:
    const Object &object() const { return *m_object; }

    // Sends a signal of the portal's, from the portal's connection.
    void send(const QDBusMessage &signal) const
    {
        QDBusConnection(m_object->connectionName()).send(signal);
    }

private:
    QThread m_thread;
    Object *m_object;
    bool m_registered = false;
};
