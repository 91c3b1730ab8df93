// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcuts.h"

#include <memory>
#include <QObject>

// The keyboard shortcuts, found once the program is up: the desktop's services are asked
// without waiting for them, so the windows work while they answer. Whoever asks settles the
// lookup with what it found; the lookup owns it from then on. GUI thread only.
class GlobalShortcutsLookup final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // True until the lookup is settled.
    bool isLookingUp() const { return m_lookingUp; }
    // The shortcuts found; none while looking up and where the desktop gives no way to them.
    GlobalShortcuts *shortcuts() const { return m_shortcuts.get(); }
    // Ends the lookup with the shortcuts found, or none; a lookup is settled once only.
    void settle(std::unique_ptr<GlobalShortcuts> shortcuts);

Q_SIGNALS:
    void settled(GlobalShortcuts *shortcuts);

private:
    bool m_lookingUp = true;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
};
