// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PrivateSession.h"

#include <atomic>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

// The D-Bus side of the stand-in below; lives on the stand-in's thread.
class StatusNotifierWatcherObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return m_hostRegistered; }
    void setHostRegistered(bool registered) { m_hostRegistered = registered; }
    int protocolVersion() const { return 0; }
    QStringList items() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_items;
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_items.clear();
    }

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own member names
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &call)
    {
        // An item may name itself by a path only, meaning its sender's connection.
        const QString name = service.startsWith(u'/') ? call.service() : service;
        {
            const QMutexLocker lock(&m_mutex);
            m_items.append(name);
        }
        Q_EMIT StatusNotifierItemRegistered(name);
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString &) {}

Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString &service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    // NOLINTEND(readability-identifier-naming)

private:
    mutable QMutex m_mutex;
    QStringList m_items;
    std::atomic<bool> m_hostRegistered = true;
};

// A panel's StatusNotifierWatcher with one host, on the test's private session bus. It runs
// on a thread of its own: Qt asks it about its host with a blocking call from the thread
// that makes the tray icon, which here is the test's own GUI thread.
class StatusNotifierWatcherStandIn {
public:
    StatusNotifierWatcherStandIn() : m_object(new StatusNotifierWatcherObject)
    {
        m_object->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_object, &QObject::deleteLater);
        m_thread.start();
    }

    ~StatusNotifierWatcherStandIn()
    {
        stop();
        m_thread.quit();
        m_thread.wait();
    }

    StatusNotifierWatcherStandIn(const StatusNotifierWatcherStandIn &) = delete;
    StatusNotifierWatcherStandIn &operator=(const StatusNotifierWatcherStandIn &) = delete;

    // Takes the watcher's name and path: the panel has started.
    bool start()
    {
        bool taken = false;
        QMetaObject::invokeMethod(
            m_object,
            [this, &taken] {
                QDBusConnection bus = QDBusConnection::connectToBus(
                    QDBusConnection::SessionBus, QStringLiteral("status-notifier-watcher"));
                taken = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_object,
                                           QDBusConnection::ExportScriptableContents |
                                               QDBusConnection::ExportAllProperties) &&
                        ownBusName(bus, QStringLiteral("org.kde.StatusNotifierWatcher"));
            },
            Qt::BlockingQueuedConnection);
        return taken;
    }

    // Gives the name up again: the panel has quit.
    void stop()
    {
        QMetaObject::invokeMethod(
            m_object,
            [this] {
                QDBusConnection::disconnectFromBus(QStringLiteral("status-notifier-watcher"));
                m_object->clear();
            },
            Qt::BlockingQueuedConnection);
    }

    // Whether a host shows the items, as read from now on; announced when asked to.
    void setHostRegistered(bool registered, bool announce)
    {
        m_object->setHostRegistered(registered);
        if (announce)
            QMetaObject::invokeMethod(
                m_object, [this] { Q_EMIT m_object->StatusNotifierHostRegistered(); },
                Qt::BlockingQueuedConnection);
    }

    // The bus names of the items that registered, in order.
    QStringList items() const { return m_object->items(); }

private:
    QThread m_thread;
    StatusNotifierWatcherObject *m_object;
};
