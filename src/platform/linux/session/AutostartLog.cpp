// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/AutostartLog.h"

// Defines the category once for the program; logging rules filter it as "Autostart".
Q_LOGGING_CATEGORY(lcAutostart, "Autostart")
