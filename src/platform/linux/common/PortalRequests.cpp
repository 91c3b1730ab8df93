// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/PortalRequests.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
// Sends requests to the desktop portal and matches each later Response signal to its callback.
// send files the callback in m_pending under the request's object path and subscribes to that path
// before calling. Afterwards either responded or the error branch of the call's watcher runs
// forget, which undoes both steps.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
} // namespace

PortalRequests::PortalRequests(const QDBusConnection &bus, const QString &tokenPrefix)
    : m_bus(bus), m_tokenPrefix(tokenPrefix)
{}

void PortalRequests::send(const QString &interface, const QString &method, QVariantList arguments,
                          QVariantMap options, Answered answered, Refused refused)
{
    // The request's path follows from the sender's name and the token; listening there before
    // asking means an answer given at once is not missed.
    const QString token = m_tokenPrefix + QString::number(++m_requests);
    // With the unique name ":1.42" and the token "abc1" the path ends in "1_42/abc1": the colon is
    // cut off and dots become underscores.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString requestPath =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_pending.insert(requestPath, std::move(answered));
    m_bus.connect(portalService, requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(responded(uint, QVariantMap, QDBusMessage)));

    // Must be the same token as in requestPath, or the signal would come from a path nobody
    // listens on.
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
    call.setArguments(arguments << options);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, requestPath, refused = std::move(refused)] {
                watcher->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
                // The entry stays in m_pending here, for responded to find.
                if (!reply.isError())
                    return;
                forget(requestPath);
                refused(reply.error());
            });
}

void PortalRequests::responded(uint code, const QVariantMap &results, const QDBusMessage &signal)
{
    const auto pending = m_pending.constFind(signal.path());
    if (pending == m_pending.constEnd())
        return;
    // Copied out first, because forget removes the entry the iterator points to. Forgetting before
    // the callback runs lets it send another request freely.
    const Answered answered = *pending;
    forget(signal.path());
    answered(code, results);
}

void PortalRequests::forget(const QString &requestPath)
{
    m_bus.disconnect(portalService, requestPath, requestInterface, QStringLiteral("Response"), this,
                     SLOT(responded(uint, QVariantMap, QDBusMessage)));
    m_pending.remove(requestPath);
}
