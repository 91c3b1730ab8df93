// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The settings store.
Q_DECLARE_LOGGING_CATEGORY(lcAppSettings)
