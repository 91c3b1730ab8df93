// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/shortcuts/ShortcutsLog.h"

// Defines the log category under which the shortcut code reports.
Q_LOGGING_CATEGORY(lcShortcuts, "Shortcuts")
