#include "model/AppSettingsLog.h"

Q_LOGGING_CATEGORY(lcAppSettings, "AppSettings")
