# The KDE Plasma route to the frontmost application: a KWin script of the program's own,
# carried as a resource, that calls back over the session bus.
target_sources(hushtone_platform_linux PRIVATE
    KWinScriptSource.cpp KWinScriptSource.h
)
qt_add_resources(hushtone_platform_linux kwin_focus_script
    PREFIX /hushtone
    FILES kwin/focus.js
)
