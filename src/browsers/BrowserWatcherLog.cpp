// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/BrowserWatcherLog.h"

// Defines the category once, so each file including the header logs through it.
Q_LOGGING_CATEGORY(lcBrowserWatcher, "BrowserWatcher")
