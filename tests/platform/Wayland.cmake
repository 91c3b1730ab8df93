# The wlroots route against a headless Sway with foot windows, and Hyprland's screen-shader
# filter against a stand-in for Hyprland's request socket.
pkg_check_modules(WLR_TEST_WAYLAND_SERVER REQUIRED IMPORTED_TARGET wayland-server)

hushtone_add_test(tst_wlrtracker SESSION
    SOURCES tst_wlrtracker.cpp DesktopEntryFixture.h HeadlessSway.h
    LIBS hushtone_platform_linux Qt6::Network PkgConfig::WLR_TEST_WAYLAND_SERVER)

hushtone_add_test(tst_hyprlandfilter SESSION
    SOURCES tst_hyprlandfilter.cpp
    LIBS hushtone_platform_linux)
