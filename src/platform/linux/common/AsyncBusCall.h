// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

class QObject;

// Calls the method without waiting for it. `answered` gets the reply on a later turn of the
// event loop: an error message when the call failed or took longer than dbusCallTimeoutMs.
// It is not called once `context` is gone, so a lookup that ends early leaves nothing behind.
void callBoundedAsync(const QDBusConnection &bus, const QString &service, const QString &path,
                      const QString &interface, const QString &method,
                      const QVariantList &arguments, QObject *context,
                      std::function<void(const QDBusMessage &reply)> answered);

// Asks the bus whether some client owns the name, without waiting: `answered` gets false
// also when the bus does not answer. Not called once `context` is gone.
void askNameHasOwner(const QDBusConnection &bus, const QString &name, QObject *context,
                     std::function<void(bool owned)> answered);
