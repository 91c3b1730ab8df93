# Sources of the accessibility-bus front-tab reader.
target_sources(hushtone_platform_linux PRIVATE
    AccessibilitySwitch.cpp AccessibilitySwitch.h
    AtspiBus.cpp AtspiBus.h
    AtspiFrontTabReader.cpp AtspiFrontTabReader.h
    AtspiTabEvents.cpp AtspiTabEvents.h
)
