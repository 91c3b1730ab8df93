# SPDX-License-Identifier: GPL-3.0-or-later
# The wlroots route against a headless Sway with foot windows, and Hyprland's screen-shader
# filter against a stand-in for Hyprland's request socket.

hushtone_add_test(tst_wlrtracker SESSION
    SOURCES tst_wlrtracker.cpp DesktopEntryFixture.h
    LIBS hushtone_platform_linux Qt6::Network Hushtone::WaylandServer)

hushtone_add_test(tst_hyprlandfilter THREADS SESSION
    SOURCES tst_hyprlandfilter.cpp
    LIBS hushtone_platform_linux)
