// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// Follows whether a StatusNotifierWatcher with at least one host (a panel that shows the
// items) is on the session bus. GUI thread only.
//
// The constructor asks without waiting. Its announcements are followed without naming the
// watcher's service, which would have Qt ask the bus for the service's owner and wait for
// the answer first; the sender is checked here instead, against the owner that the
// watcher's own replies and the bus's owner changes name.
class StatusNotifierHostWatch final : public QObject {
    Q_OBJECT

public:
    explicit StatusNotifierHostWatch(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                     QObject *parent = nullptr);

    // While the first answer is out, waits for it, at most dbusCallTimeoutMs.
    bool isAvailable();
    bool hasAnswered() const { return m_answered; }

Q_SIGNALS:
    // The first answer came on the event loop, without a reader waiting for it.
    void answered();
    // A change after the first answer.
    void availabilityChanged(bool available);

private Q_SLOTS:
    void watcherAnnounced(const QDBusMessage &message);

private:
    void ownerChanged(const QString &newOwner);
    void ask();
    void askOwner();
    void take(const QDBusMessage &reply, bool announce);
    void setAvailable(bool available, bool announce);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher;
    // The latest question. An earlier one's answer is dropped: it may come from a watcher
    // that has since been replaced.
    QDBusPendingCallWatcher *m_question = nullptr;
    // The unique name of the watcher, the only sender whose announcements count.
    QString m_owner;
    bool m_answered = false;
    bool m_available = false;
};
