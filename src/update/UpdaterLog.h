#pragma once

#include <QLoggingCategory>

// Update checks.
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)
