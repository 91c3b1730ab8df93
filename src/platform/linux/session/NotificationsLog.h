// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Notifications through the desktop's notification server.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)
