// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Reading the front tab's address of a supported browser.
Q_DECLARE_LOGGING_CATEGORY(lcBrowserURLReader)
