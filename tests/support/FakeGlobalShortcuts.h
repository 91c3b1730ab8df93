// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcuts.h"

#include <map>
#include <QStringList>

// Keyboard shortcuts whose keys the test sets and presses; it refuses the keys listed in
// `refused`, as a desktop refuses keys another program holds.
class FakeGlobalShortcuts final : public GlobalShortcuts {
public:
    explicit FakeGlobalShortcuts(bool chosenHere) : m_chosenHere(chosenHere) {}

    bool keysChosenHere() const override { return m_chosenHere; }
    QString keys(ShortcutAction action) const override
    {
        const auto found = bound.find(action);
        return found == bound.end() ? QString() : found->second;
    }
    bool setKeys(ShortcutAction action, const QString &keys) override
    {
        if (refused.contains(keys))
            return false;
        bound[action] = keys;
        Q_EMIT keysChanged();
        return true;
    }
    void chooseKeys() override { ++choices; }

    void press(ShortcutAction action) { Q_EMIT activated(action); }

    std::map<ShortcutAction, QString> bound;
    QStringList refused;
    int choices = 0;

private:
    bool m_chosenHere;
};
