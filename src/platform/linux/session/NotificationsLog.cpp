#include "platform/linux/session/NotificationsLog.h"

Q_LOGGING_CATEGORY(lcNotifications, "Notifications")
