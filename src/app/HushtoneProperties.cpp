// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HushtoneProperties.h"

#include "app/HushtoneService.h"

#include <QDBusError>

// Answers property reads and writes arriving over D-Bus by handing them to HushtoneService. Each
// slot first passes isOurs(), which sends the error itself, so on false the slot has only to
// return. Get and GetAll read from the same map, while Set leaves the type and value checks to
// writeProperty(). Errors go out through refuse(), which holds back the slot's ordinary reply.
HushtoneProperties::HushtoneProperties(HushtoneService &service, QObject *object)
    : QDBusAbstractAdaptor(object), m_service(service)
{}

QDBusVariant HushtoneProperties::Get(const QString &interfaceName, const QString &name,
                                     const QDBusMessage &call)
{
    if (!isOurs(interfaceName, call))
        return {};
    const QVariantMap values = m_service.properties();
    if (!values.contains(name)) {
        m_service.refuse(
            call, QDBusError::errorString(QDBusError::UnknownProperty),
            QStringLiteral("No property %1 on %2").arg(name, HushtoneService::interfaceName()));
        // This empty value is not sent, because refuse() has already marked the call's reply as
        // delayed.
        return {};
    }
    return QDBusVariant(values.value(name));
}

QVariantMap HushtoneProperties::GetAll(const QString &interfaceName, const QDBusMessage &call)
{
    if (!isOurs(interfaceName, call))
        return {};
    return m_service.properties();
}

void HushtoneProperties::Set(const QString &interfaceName, const QString &name,
                             const QDBusVariant &value, const QDBusMessage &call)
{
    if (!isOurs(interfaceName, call))
        return;
    // An empty optional means the write was carried out, and Qt then sends the plain empty reply.
    if (const std::optional<HushtoneService::Refusal> refusal =
            m_service.writeProperty(name, value.variant()))
        m_service.refuse(call, refusal->error, refusal->message);
}

bool HushtoneProperties::isOurs(const QString &interfaceName, const QDBusMessage &call)
{
    // The other interface on the object, org.freedesktop.Application, has no properties.
    if (interfaceName == HushtoneService::interfaceName())
        return true;
    m_service.refuse(call, QDBusError::errorString(QDBusError::UnknownInterface),
                     QStringLiteral("No properties on the interface \"%1\"").arg(interfaceName));
    return false;
}
