#pragma once

#include <QLoggingCategory>

// Starting at login: the autostart entry.
Q_DECLARE_LOGGING_CATEGORY(lcAutostart)
