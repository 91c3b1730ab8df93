// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PortalStandIn.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QVariantMap>

// The D-Bus side of the stand-in below; lives on the stand-in's thread.
class BackgroundPortalObject final : public PortalObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Background")
    Q_PROPERTY(uint version READ version)

public:
    BackgroundPortalObject() : PortalObject("background-portal") {}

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
        // Granted at once, as a portal does for a program the user already allowed.
        return respond(call, options,
                       {{QStringLiteral("background"), true},
                        {QStringLiteral("autostart"), options.value(QStringLiteral("autostart"))}});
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

// The desktop portal's Background interface on the test's private session bus.
class BackgroundPortalStandIn final : public PortalStandIn<BackgroundPortalObject> {
public:
    QList<QVariantMap> requests() const { return object().requests(); }
    QStringList statuses() const { return object().statuses(); }
};
