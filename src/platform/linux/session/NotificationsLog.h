#pragma once

#include <QLoggingCategory>

// Notifications through the desktop's notification server.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)
