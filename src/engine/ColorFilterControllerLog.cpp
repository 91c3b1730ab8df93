// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ColorFilterControllerLog.h"

// Backs the log lines of both the controller and the pause schedule.
Q_LOGGING_CATEGORY(lcColorFilterController, "ColorFilterController")
