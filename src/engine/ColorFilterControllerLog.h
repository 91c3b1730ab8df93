// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Deciding whether the grayscale filter should be on.
Q_DECLARE_LOGGING_CATEGORY(lcColorFilterController)
