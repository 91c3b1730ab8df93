// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/WorkspaceLog.h"

// Defines the logging category lcWorkspace, whose messages appear under "Workspace".
Q_LOGGING_CATEGORY(lcWorkspace, "Workspace")
