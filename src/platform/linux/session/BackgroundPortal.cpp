// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/BackgroundPortal.h"

#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/session/BackgroundLog.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString backgroundInterface = QStringLiteral("org.freedesktop.portal.Background");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

BackgroundPortal::BackgroundPortal(bool sandboxed, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_sandboxed(sandboxed), m_bus(bus)
{}

bool BackgroundPortal::isSandboxed()
{
    return QFile::exists(QStringLiteral("/.flatpak-info"));
}

uint BackgroundPortal::version() const
{
    if (!m_version) {
        const QDBusMessage reply = callBounded(
            m_bus, portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {backgroundInterface, QStringLiteral("version")});
        m_version = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                        ? reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt()
                        : 0;
    }
    return *m_version;
}

bool BackgroundPortal::isOffered() const
{
    return m_sandboxed && m_bus.isConnected() && version() >= 1;
}

bool BackgroundPortal::takesStatus() const
{
    return isOffered() && version() >= 2;
}

void BackgroundPortal::requestBackground(const QString &reason, bool autostart,
                                         const QStringList &commandLine,
                                         std::function<void(bool autostartOn)> answered)
{
    if (!isOffered())
        return;
    // The request's path follows from the sender's name and the token; listening there
    // before asking means an answer given at once is not missed.
    const QString token = QStringLiteral("hushtone%1").arg(++m_requests);
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString requestPath =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_pending.insert(requestPath, std::move(answered));
    m_bus.connect(portalService, requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));

    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("reason"), reason},
                        {QStringLiteral("autostart"), autostart},
                        {QStringLiteral("commandline"), commandLine},
                        {QStringLiteral("dbus-activatable"), false}};
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, backgroundInterface, QStringLiteral("RequestBackground"));
    call << QString() << options;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, requestPath] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            qCWarning(lcBackground, "The background portal did not take the request: %s",
                      qPrintable(reply.error().message()));
            forget(requestPath);
        }
    });
}

void BackgroundPortal::requestAnswered(uint code, const QVariantMap &results,
                                       const QDBusMessage &signal)
{
    const auto pending = m_pending.constFind(signal.path());
    if (pending == m_pending.constEnd())
        return;
    const std::function<void(bool)> answered = *pending;
    forget(signal.path());
    // 0: granted; 1: the user said no; 2: the request failed.
    if (code != 0) {
        qCInfo(lcBackground, "The portal did not let Hushtone run in the background (%u)", code);
        return;
    }
    if (answered)
        answered(results.value(QStringLiteral("autostart")).toBool());
}

void BackgroundPortal::forget(const QString &requestPath)
{
    m_bus.disconnect(portalService, requestPath, requestInterface, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));
    m_pending.remove(requestPath);
}

void BackgroundPortal::setStatus(const QString &message)
{
    if (!takesStatus())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, backgroundInterface, QStringLiteral("SetStatus"));
    call << QVariantMap{{QStringLiteral("message"), message}};
    m_bus.asyncCall(call);
}
