// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/BackgroundPortal.h"

#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/session/BackgroundLog.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString backgroundInterface = QStringLiteral("org.freedesktop.portal.Background");

} // namespace

BackgroundPortal::BackgroundPortal(bool sandboxed, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_sandboxed(sandboxed), m_bus(bus),
      m_requests(bus, QStringLiteral("hushtone"))
{}

bool BackgroundPortal::isSandboxed()
{
    // Flatpak places this file at the root of each sandbox it sets up.
    return QFile::exists(QStringLiteral("/.flatpak-info"));
}

uint BackgroundPortal::version() const
{
    // Asked on first need and then kept, failure included: a portal that did not answer stays at
    // version 0 for the life of this object.
    if (!m_version) {
        const QDBusMessage reply = callBounded(
            m_bus, portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {backgroundInterface, QStringLiteral("version")});
        // Properties.Get wraps its result in a variant, hence the two steps to the number. An
        // error or an empty reply becomes 0, which isOffered() takes as no portal.
        m_version = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                        ? reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt()
                        : 0;
    }
    return *m_version;
}

bool BackgroundPortal::isOffered() const
{
    // The order matters: outside a sandbox or without a bus, the version call is never made.
    return m_sandboxed && m_bus.isConnected() && version() >= 1;
}

bool BackgroundPortal::takesStatus() const
{
    // With version 1 the portal takes background requests but no status line.
    return isOffered() && version() >= 2;
}

void BackgroundPortal::requestBackground(const QString &reason, bool autostart,
                                         const QStringList &commandLine,
                                         std::function<void(bool autostartOn)> answered)
{
    // The caller gets no answer in this case, so it has to check isOffered() itself if it needs to
    // know.
    if (!isOffered())
        return;
    // With dbus-activatable off, the login start runs the command line given here instead of
    // activating a D-Bus service.
    const QVariantMap options{{QStringLiteral("reason"), reason},
                              {QStringLiteral("autostart"), autostart},
                              {QStringLiteral("commandline"), commandLine},
                              {QStringLiteral("dbus-activatable"), false}};
    m_requests.send(
        backgroundInterface, QStringLiteral("RequestBackground"), {QString()}, options,
        [answered = std::move(answered)](uint code, const QVariantMap &results) {
            // 0: granted; 1: the user said no; 2: the request failed.
            if (code != 0) {
                // The callback is not run on a refusal, so whatever the caller remembered stays
                // unchanged.
                qCInfo(lcBackground, "The portal did not let Hushtone run in the background (%u)",
                       code);
                return;
            }
            // A result without the "autostart" entry reads as false.
            if (answered)
                answered(results.value(QStringLiteral("autostart")).toBool());
        },
        [](const QDBusError &error) {
            qCWarning(lcBackground, "The background portal did not take the request: %s",
                      qPrintable(error.message()));
        });
}

void BackgroundPortal::setStatus(const QString &message)
{
    if (!takesStatus())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, backgroundInterface, QStringLiteral("SetStatus"));
    call << QVariantMap{{QStringLiteral("message"), message}};
    // The reply is dropped: a status line that fails to arrive changes nothing for the program.
    m_bus.asyncCall(call);
}
