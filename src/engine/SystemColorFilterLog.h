// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Switching the desktop's grayscale filter and reading it back, in every backend.
Q_DECLARE_LOGGING_CATEGORY(lcSystemColorFilter)
