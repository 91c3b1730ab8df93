/*
 * Defines the log category; its name is what Qt's logging rules match.
 */
#include "platform/linux/WorkspaceLog.h"

Q_LOGGING_CATEGORY(lcWorkspace, "Workspace")
