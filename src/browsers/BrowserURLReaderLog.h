#pragma once

#include <QLoggingCategory>

// Reading the front tab's address of a supported browser.
Q_DECLARE_LOGGING_CATEGORY(lcBrowserURLReader)
