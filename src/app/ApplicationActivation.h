// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QVariantMap>

// org.freedesktop.Application on the program's own object: how a second launch, or the
// desktop, asks the running instance to show its window.
class ApplicationActivation final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationActivation(QObject *parent);

    // The launcher's token for bringing a window to the front: Wayland's activation token,
    // else the X11 startup id; empty when it gave neither.
    static QString activationToken(const QVariantMap &platformData);
    // What this process was given by its own launcher, to pass on.
    static QVariantMap ownPlatformData();

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own method names
    void Activate(const QVariantMap &platformData);
    // NOLINTEND(readability-identifier-naming)

Q_SIGNALS:
    void activated(const QString &activationToken);
};
