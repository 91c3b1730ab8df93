#include "platform/linux/desktop/WorkspaceLog.h"

Q_LOGGING_CATEGORY(lcWorkspace, "Workspace")
