// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ApplicationActivation.h"

namespace {
// Carries a launcher's window activation token from one process to another over D-Bus. The
// launching side packs its environment with ownPlatformData; in the receiving instance Activate
// picks one token out of the map and passes it on as a signal. Both directions share these two
// keys, so they must change together.
const QString waylandToken = QStringLiteral("activation-token");
const QString startupId = QStringLiteral("desktop-startup-id");
} // namespace

ApplicationActivation::ApplicationActivation(QObject *parent) : QDBusAbstractAdaptor(parent) {}

QString ApplicationActivation::activationToken(const QVariantMap &platformData)
{
    // A missing key gives an empty string, so absent and empty tokens both fall back to the
    // startup id.
    const QString token = platformData.value(waylandToken).toString();
    return token.isEmpty() ? platformData.value(startupId).toString() : token;
}

QVariantMap ApplicationActivation::ownPlatformData()
{
    QVariantMap data;
    // Unset and empty variables add no entry, so the map can be empty.
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(waylandToken, token);
    if (const QString id = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(startupId, id);
    return data;
}

void ApplicationActivation::Activate(const QVariantMap &platformData)
{
    Q_EMIT activated(activationToken(platformData));
}
