// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/BrowserURLReaderLog.h"

// Defines the logging category for failures to read a front tab.
Q_LOGGING_CATEGORY(lcBrowserURLReader, "BrowserURLReader")
