#include "platform/linux/session/AutostartLog.h"

Q_LOGGING_CATEGORY(lcAutostart, "Autostart")
