// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcuts.h"
#include "platform/linux/common/PortalRequests.h"

#include <functional>
#include <map>
#include <memory>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

// Shortcuts through the desktop portal's GlobalShortcuts interface: the program opens a session
// and names its shortcuts, and the desktop lets the user bind keys to them in a dialog of its
// own and tells the program when they are pressed. The session lasts as long as the program's
// connection to the bus; the desktop remembers the keys from one run to the next.
class PortalGlobalShortcuts final : public GlobalShortcuts {
    Q_OBJECT

public:
    using Opened = std::function<void(std::unique_ptr<PortalGlobalShortcuts> shortcuts)>;

    // Asks the bus for a desktop portal offering the interface, without waiting for it:
    // `opened` gets the shortcuts, or none where there is no such portal, unless `context` is
    // gone by then.
    static void open(const QDBusConnection &bus, QObject *context, Opened opened);

    bool keysChosenHere() const override { return false; }
    QString keys(ShortcutAction action) const override;
    bool setKeys(ShortcutAction, const QString &) override { return false; }
    // Names the shortcuts to the desktop, which then shows its dialog to bind them.
    void chooseKeys() override;

private Q_SLOTS:
    // Both take the whole signal and read its arguments: Qt 6.4 would not connect a slot that
    // takes the session's object path.
    void shortcutActivated(const QDBusMessage &signal);
    void shortcutsChanged(const QDBusMessage &signal);

private:
    explicit PortalGlobalShortcuts(const QDBusConnection &bus);
    void createSession();
    // Calls a method that answers through a request object; `done` gets the results when the
    // desktop answers with success.
    void request(const QString &method, const QVariantList &arguments, const QVariantMap &options,
                 std::function<void(const QVariantMap &)> done);
    void takeShortcuts(const QVariant &described);

    QDBusConnection m_bus;
    QString m_session;
    PortalRequests m_requests;
    std::map<ShortcutAction, QString> m_described;
};
