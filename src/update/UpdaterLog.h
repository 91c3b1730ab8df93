// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Update checks.
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)
