#include "engine/SystemColorFilterLog.h"

Q_LOGGING_CATEGORY(lcSystemColorFilter, "SystemColorFilter")
