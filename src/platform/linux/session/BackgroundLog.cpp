#include "platform/linux/session/BackgroundLog.h"

Q_LOGGING_CATEGORY(lcBackground, "Background")
