/*
 * Picks how the frontmost application is followed from the session type alone.
 */
#include "platform/linux/FrontmostRoute.h"

#include "platform/linux/FrontmostApplicationSource.h"
#include "platform/linux/WorkspaceLog.h"
#include "platform/linux/X11ActiveWindowTracker.h"

std::unique_ptr<FrontmostApplicationSource> chooseFrontmostSource(const DesktopEntryIndex &entries,
                                                                  DisplaySession session)
{
    if (session == DisplaySession::x11) {
        qCInfo(lcWorkspace, "The frontmost application is followed through the X server");
        // The tracker keeps a reference to entries, so the index must outlive it.
        return std::make_unique<X11ActiveWindowTracker>(entries);
    }
    // Sessions other than X11 get null, so callers must check.
    return nullptr;
}
