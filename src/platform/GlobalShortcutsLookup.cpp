// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GlobalShortcutsLookup.h"

// Only the first call counts: it stores the result before signalling, and later shortcuts are
// destroyed.
void GlobalShortcutsLookup::settle(std::unique_ptr<GlobalShortcuts> shortcuts)
{
    if (!m_lookingUp)
        return;
    m_lookingUp = false;
    m_shortcuts = std::move(shortcuts);
    Q_EMIT settled(m_shortcuts.get());
}
