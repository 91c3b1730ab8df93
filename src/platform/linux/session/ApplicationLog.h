// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The program as a whole: start, single instance, quit. Declared here, below the application
// library, because the session's signal handler logs under it too.
Q_DECLARE_LOGGING_CATEGORY(lcApplication)
