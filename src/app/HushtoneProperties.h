// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

class HushtoneService;

// org.freedesktop.DBus.Properties on the program's object, answered here instead of by Qt. Qt
// writes a property itself and replies before the program could refuse a value, so an unknown
// mode would be taken silently; here a write is refused with an error that says why. Reads
// answer what Qt would: the service's properties.
class HushtoneProperties final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // Qt describes the standard interface in the object's introspection already; a blank keeps
    // it from being described twice.
    Q_CLASSINFO("D-Bus Introspection", " ")

public:
    HushtoneProperties(HushtoneService &service, QObject *object);

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own method names
    QDBusVariant Get(const QString &interfaceName, const QString &name, const QDBusMessage &call);
    QVariantMap GetAll(const QString &interfaceName, const QDBusMessage &call);
    void Set(const QString &interfaceName, const QString &name, const QDBusVariant &value,
             const QDBusMessage &call);
    // NOLINTEND(readability-identifier-naming)

private:
    bool isOurs(const QString &interfaceName, const QDBusMessage &call);

    HushtoneService &m_service;
};
