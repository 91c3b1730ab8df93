target_sources(hushtone_platform_linux PRIVATE
    BoundedDBusCall.cpp BoundedDBusCall.h
    CtmMatrix.cpp CtmMatrix.h
    DisplayFilterBackends.cpp DisplayFilterBackends.h
    ElementaryMonochromeFilter.cpp ElementaryMonochromeFilter.h
    GnomeMagnifierFilter.cpp GnomeMagnifierFilter.h
    GSettingsAccess.cpp GSettingsAccess.h
    KConfigGroupEdit.cpp KConfigGroupEdit.h
    KWinMonochromeFilter.cpp KWinMonochromeFilter.h
    RandrCtmFilter.cpp RandrCtmFilter.h
    SavedUserSettings.cpp SavedUserSettings.h
)
