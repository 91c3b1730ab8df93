// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QDBusServiceWatcher;

// The session's accessibility switch as last read, so that a browser polled every second is
// not asked about each time: the service that holds the switch announces every change of it,
// and a service that leaves or comes back makes it unknown again.
//
// Threads: isEnabled() and forget() may be called from any thread. The announcements are
// asked for at the first read, not before (naming the service waits for the bus, which a
// program that never reads the switch need not do), and arrive on the thread the object lives
// on, which must run an event loop; until they do, a change made elsewhere is read as before.
class AccessibilitySwitchState final : public QObject {
    Q_OBJECT

public:
    AccessibilitySwitchState();

    // The switch, from memory while nothing announced a change; else as AccessibilitySwitch
    // reads it.
    std::optional<bool> isEnabled();
    // Reads the switch again next time, after the program itself changed it.
    void forget();

private Q_SLOTS:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                             const QStringList &invalidated);

private:
    enum Known { unknown, on, off };

    // Follows the service's announcements and its owner; on the object's own thread.
    void watch();

    // Counts the changes announced, so that a read that crossed one is not kept.
    std::atomic<quint64> m_changes{0};
    std::atomic<int> m_known{unknown};
    std::atomic<bool> m_watchAsked{false};
    QDBusServiceWatcher *m_service = nullptr;
};
