// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The background portal: running in the background and starting at login from a sandbox.
Q_DECLARE_LOGGING_CATEGORY(lcBackground)
