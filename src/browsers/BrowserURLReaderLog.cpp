#include "browsers/BrowserURLReaderLog.h"

Q_LOGGING_CATEGORY(lcBrowserURLReader, "BrowserURLReader")
