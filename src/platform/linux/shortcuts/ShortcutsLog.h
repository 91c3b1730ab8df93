// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Keyboard shortcuts that work in every application.
Q_DECLARE_LOGGING_CATEGORY(lcShortcuts)
