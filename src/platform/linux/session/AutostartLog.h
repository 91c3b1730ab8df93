// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Starting at login: the autostart entry.
Q_DECLARE_LOGGING_CATEGORY(lcAutostart)
