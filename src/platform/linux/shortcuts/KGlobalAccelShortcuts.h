// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcuts.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <QDBusConnection>
#include <QDBusMessage>

// Shortcuts through KDE's global shortcut service, where Plasma runs without the portal's
// shortcuts: the program names its actions to the service, which keeps their keys (also those
// the user sets in System Settings) and says when they are pressed. Keys chosen in the
// program's dialog are handed to the service, which refuses keys another action holds.
class KGlobalAccelShortcuts final : public GlobalShortcuts {
    Q_OBJECT

public:
    using Opened = std::function<void(std::unique_ptr<KGlobalAccelShortcuts> shortcuts)>;

    // Looks for the service and names the program's actions to it, without waiting for it:
    // `opened` gets the shortcuts, or none when the bus has no such service, nor one it would
    // start on KDE, unless `context` is gone by then.
    static void open(const QDBusConnection &bus, QObject *context, Opened opened);

    bool keysChosenHere() const override { return true; }
    QString keys(ShortcutAction action) const override;
    bool setKeys(ShortcutAction action, const QString &keys) override;
    void chooseKeys() override {}

private Q_SLOTS:
    // Takes the whole signal and reads its arguments, as the portal's shortcuts do.
    void pressed(const QDBusMessage &signal);

private:
    explicit KGlobalAccelShortcuts(const QDBusConnection &bus);
    // Names the actions from `next` on to the service, one after the other, as each is taken.
    void registerActions(std::size_t next, std::function<void(bool registered)> done);
    QDBusMessage call(const QString &method, const QVariantList &arguments) const;
    // Whether no action, of this program or another, holds the keys.
    bool keysFree(int keys) const;
    // Gives the action these keys; answers those the service took, {-1} when it did not answer.
    QList<int> assign(ShortcutAction action, const QList<int> &keys) const;

    QDBusConnection m_bus;
};
