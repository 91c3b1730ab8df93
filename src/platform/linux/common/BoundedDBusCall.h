// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

// A desktop service that hangs must not freeze the program: every blocking D-Bus call made
// by the display-filter backends waits at most this long.
inline constexpr int dbusCallTimeoutMs = 1000;

// Calls the method and waits for its reply, at most dbusCallTimeoutMs. The reply is an
// error message when the call failed or timed out.
QDBusMessage callBounded(const QDBusConnection &bus, const QString &service, const QString &path,
                         const QString &interface, const QString &method,
                         const QVariantList &arguments = {});

// Whether some client owns the name on the bus; false when the bus does not answer.
bool nameHasOwner(const QDBusConnection &bus, const QString &name);
