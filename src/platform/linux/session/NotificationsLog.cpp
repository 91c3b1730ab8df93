// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/NotificationsLog.h"

// Defines the category once for the program; logging rules filter it as "Notifications".
Q_LOGGING_CATEGORY(lcNotifications, "Notifications")
