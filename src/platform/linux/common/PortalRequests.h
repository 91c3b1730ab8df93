// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Calls on the desktop portal that answer later, through a request object of their own: the
// call itself only says whether the portal took the request, and the portal's Response signal
// on the request object brings the outcome, maybe after asking the user. GUI thread only.
class PortalRequests final : public QObject {
    Q_OBJECT

public:
    // The portal's outcome: 0 done, 1 the user cancelled, 2 the request failed otherwise.
    using Answered = std::function<void(uint code, const QVariantMap &results)>;
    // The portal did not take the request; nothing is answered then.
    using Refused = std::function<void(const QDBusError &error)>;

    // Tokens start with the prefix, so that each caller's request paths are its own.
    PortalRequests(const QDBusConnection &bus, const QString &tokenPrefix);

    // Calls the portal interface's method with the arguments and then the options, to which
    // the request's token is added.
    void send(const QString &interface, const QString &method, QVariantList arguments,
              QVariantMap options, Answered answered, Refused refused);

private Q_SLOTS:
    void responded(uint code, const QVariantMap &results, const QDBusMessage &signal);

private:
    void forget(const QString &requestPath);

    QDBusConnection m_bus;
    QString m_tokenPrefix;
    int m_requests = 0;
    QHash<QString, Answered> m_pending;
};
