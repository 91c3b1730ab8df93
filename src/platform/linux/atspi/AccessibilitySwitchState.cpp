// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/atspi/AccessibilitySwitchState.h"

#include "platform/linux/atspi/AccessibilitySwitch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMetaObject>

namespace {
// Answers a yes/no switch from an atomic cache, and reads it through AccessibilitySwitch only
// while the cached state is unknown. The first read queues a D-Bus subscription on the object's
// thread. From then on announcements overwrite the cached value or clear it, and a change counter
// keeps a slower direct read from storing an outdated one.
const QString service = QStringLiteral("org.a11y.Bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("IsEnabled");
} // namespace

AccessibilitySwitchState::AccessibilitySwitchState() = default;

void AccessibilitySwitchState::watch()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_service =
        new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_service, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &AccessibilitySwitchState::forget);
    // Only what the switch's current owner sends: Qt checks the sender against the name.
    bus.connect(service, QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // A value read while nothing was announced yet may have missed a change.
    forget();
}

std::optional<bool> AccessibilitySwitchState::isEnabled()
{
    // exchange returns false to a single caller, so concurrent first reads queue one subscription.
    if (!m_watchAsked.exchange(true))
        QMetaObject::invokeMethod(this, &AccessibilitySwitchState::watch, Qt::QueuedConnection);
    if (const int known = m_known.load(); known != unknown)
        return known == on;
    const quint64 changesBefore = m_changes.load();
    const std::optional<bool> enabled = AccessibilitySwitch::isEnabled();
    if (enabled && m_changes.load() == changesBefore) {
        // Stores only over unknown, so a value announced after the comparison above wins over this
        // older read.
        int expected = unknown;
        m_known.compare_exchange_strong(expected, *enabled ? on : off);
    }
    return enabled;
}

void AccessibilitySwitchState::forget()
{
    // Counted before the value is cleared: in the reverse order, a read finishing between the two
    // steps would still see the old count and leave its stale value behind.
    ++m_changes;
    m_known = unknown;
}

void AccessibilitySwitchState::onPropertiesChanged(const QString &interface,
                                                   const QVariantMap &changed,
                                                   const QStringList &invalidated)
{
    if (interface != statusInterface)
        return;
    const auto value = changed.constFind(enabledProperty);
    // A value of another type is not converted; it makes the state unknown.
    if (value != changed.constEnd() && value->typeId() == QMetaType::Bool) {
        ++m_changes;
        m_known = value->toBool() ? on : off;
    } else if (value != changed.constEnd() || invalidated.contains(enabledProperty)) {
        forget();
    }
}
