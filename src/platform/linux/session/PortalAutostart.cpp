// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/PortalAutostart.h"

#include "model/DefaultsStore.h"
#include "platform/linux/session/BackgroundPortal.h"

#include <QCoreApplication>

// Sends the wish to start at login to the portal and keeps its answer in the settings store, from
// which the state is read back.
PortalAutostart::PortalAutostart(BackgroundPortal &portal, DefaultsStore &defaults)
    : m_portal(portal), m_defaults(defaults)
{}

bool PortalAutostart::isEnabled() const
{
    // Off until a first answer has been stored.
    return m_defaults.boolValue(QString::fromLatin1(portalAutostartKey)).value_or(false);
}

bool PortalAutostart::setEnabled(bool enabled)
{
    if (!m_portal.isOffered())
        return false;
    // The callback holds the store and not this object, so the store must still exist when the
    // answer comes.
    DefaultsStore *defaults = &m_defaults;
    m_portal.requestBackground(
        QCoreApplication::translate("PortalAutostart",
                                    "Hushtone switches the grayscale filter while you work."),
        enabled, {QStringLiteral("hushtone"), QStringLiteral("--background")},
        [defaults](bool autostartOn) {
            defaults->writeBool(QString::fromLatin1(portalAutostartKey), autostartOn);
        });
    return true;
}
