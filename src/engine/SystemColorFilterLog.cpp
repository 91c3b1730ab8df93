// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SystemColorFilterLog.h"

// Gives the category its single definition, under the name that logging rules match.
Q_LOGGING_CATEGORY(lcSystemColorFilter, "SystemColorFilter")
