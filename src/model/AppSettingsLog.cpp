// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppSettingsLog.h"

// Defines the log category that the settings store reports under.
Q_LOGGING_CATEGORY(lcAppSettings, "AppSettings")
