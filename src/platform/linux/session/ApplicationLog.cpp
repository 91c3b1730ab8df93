// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/ApplicationLog.h"

// Defines the category once for the program; logging rules filter it as "Application".
Q_LOGGING_CATEGORY(lcApplication, "Application")
