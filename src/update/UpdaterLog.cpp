// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdaterLog.h"

// Defines the logging category under which failed update checks are reported.
Q_LOGGING_CATEGORY(lcUpdater, "Updater")
