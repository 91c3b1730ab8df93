#include "browsers/BrowserWatcherLog.h"

Q_LOGGING_CATEGORY(lcBrowserWatcher, "BrowserWatcher")
