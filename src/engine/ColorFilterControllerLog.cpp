#include "engine/ColorFilterControllerLog.h"

Q_LOGGING_CATEGORY(lcColorFilterController, "ColorFilterController")
