#include "update/UpdaterLog.h"

Q_LOGGING_CATEGORY(lcUpdater, "Updater")
