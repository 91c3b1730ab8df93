// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// The D-Bus side of the stand-in below; lives on the stand-in's thread.
class BackgroundPortalObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Background")
    Q_PROPERTY(uint version READ version)

public:
    uint version() const { return 2; }

    QList<QVariantMap> requests() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    QStringList statuses() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_statuses;
    }

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own member names
    Q_SCRIPTABLE QDBusObjectPath RequestBackground(const QString &, const QVariantMap &options,
                                                   const QDBusMessage &call)
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_requests.append(options);
        }
        QString sender = call.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        // Granted at once, as a portal does for a program the user already allowed.
        QDBusMessage response = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << uint(0)
                 << QVariantMap{
                        {QStringLiteral("background"), true},
                        {QStringLiteral("autostart"), options.value(QStringLiteral("autostart"))}};
        QDBusConnection(QStringLiteral("background-portal")).send(response);
        return QDBusObjectPath(path);
    }

    Q_SCRIPTABLE void SetStatus(const QVariantMap &options)
    {
        const QMutexLocker lock(&m_mutex);
        m_statuses.append(options.value(QStringLiteral("message")).toString());
    }
    // NOLINTEND(readability-identifier-naming)

private:
    mutable QMutex m_mutex;
    QList<QVariantMap> m_requests;
    QStringList m_statuses;
};

// The desktop portal's Background interface on the test's private session bus, on a thread
// of its own: the program reads the interface's version with a bounded blocking call.
class BackgroundPortalStandIn {
public:
    BackgroundPortalStandIn() : m_object(new BackgroundPortalObject)
    {
        m_object->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_object, &QObject::deleteLater);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_object,
            [this] {
                QDBusConnection bus = QDBusConnection::connectToBus(
                    QDBusConnection::SessionBus, QStringLiteral("background-portal"));
                m_registered =
                    bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_object,
                                       QDBusConnection::ExportScriptableContents |
                                           QDBusConnection::ExportAllProperties) &&
                    ownBusName(bus, QStringLiteral("org.freedesktop.portal.Desktop"));
            },
            Qt::BlockingQueuedConnection);
    }

    ~BackgroundPortalStandIn()
    {
        QMetaObject::invokeMethod(
            m_object,
            [] { QDBusConnection::disconnectFromBus(QStringLiteral("background-portal")); },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    BackgroundPortalStandIn(const BackgroundPortalStandIn &) = delete;
    BackgroundPortalStandIn &operator=(const BackgroundPortalStandIn &) = delete;

    bool isRegistered() const { return m_registered; }
    QList<QVariantMap> requests() const { return m_object->requests(); }
    QStringList statuses() const { return m_object->statuses(); }

private:
    QThread m_thread;
    BackgroundPortalObject *m_object;
    bool m_registered = false;
};
