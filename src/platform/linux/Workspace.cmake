target_sources(hushtone_platform_linux PRIVATE
    BackgroundLaunchContext.cpp BackgroundLaunchContext.h
    DesktopEntryIndex.cpp DesktopEntryIndex.h
    DisplaySession.cpp DisplaySession.h
    LinuxWorkspace.cpp LinuxWorkspace.h
    ProcessFacts.cpp ProcessFacts.h
    RunningProcesses.cpp RunningProcesses.h
    WindowApplication.cpp WindowApplication.h
    WindowFacts.h
    WorkspaceLog.cpp WorkspaceLog.h
    FrontmostApplicationReporter.cpp FrontmostApplicationReporter.h
    FrontmostApplicationSource.h
    FrontmostRoute.cpp FrontmostRoute.h
    X11ActiveWindowTracker.cpp X11ActiveWindowTracker.h
    X11Connection.cpp X11Connection.h
)
