target_sources(hushtone_platform_linux PRIVATE
    LinuxWorkspace.h
)
