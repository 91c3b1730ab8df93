target_sources(hushtone_platform_linux PRIVATE
    DisplayFilterBackends.cpp DisplayFilterBackends.h
)
