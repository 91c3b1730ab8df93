// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

// Follows whether a StatusNotifierWatcher with at least one host (a panel that shows the
// items) is on the session bus. GUI thread only.
class StatusNotifierHostWatch final : public QObject {
    Q_OBJECT

public:
    // Reads the current answer before it returns, waiting at most a bounded moment.
    explicit StatusNotifierHostWatch(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                     QObject *parent = nullptr);

    bool isAvailable() const { return m_available; }

Q_SIGNALS:
    void availabilityChanged(bool available);

private Q_SLOTS:
    void hostsChanged();

private:
    void ownerChanged(const QString &newOwner);
    void setAvailable(bool available);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher;
    bool m_available = false;
};
