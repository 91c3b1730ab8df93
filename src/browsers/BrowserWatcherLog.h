// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Following the front browser and its tab changes.
Q_DECLARE_LOGGING_CATEGORY(lcBrowserWatcher)
