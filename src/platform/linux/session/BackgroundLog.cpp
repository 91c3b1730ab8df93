// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/BackgroundLog.h"

// Defines the category once for the program; logging rules filter it as "Background".
Q_LOGGING_CATEGORY(lcBackground, "Background")
