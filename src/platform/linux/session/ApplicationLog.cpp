#include "platform/linux/session/ApplicationLog.h"

Q_LOGGING_CATEGORY(lcApplication, "Application")
