# SPDX-License-Identifier: GPL-3.0-or-later
# The Linux workspace: frontmost-application tracking against a private X server (the test
# playing the window manager, and Debian's openbox with real clients), desktop entries
# through GIO in private XDG directories.

hushtone_add_test(tst_x11tracker SESSION
    SOURCES tst_x11tracker.cpp DesktopEntryFixture.h TestWindowManager.h
    LIBS hushtone_platform_linux Hushtone::Xcb)

add_executable(x11_test_client x11_test_client.cpp)
hushtone_configure_target(x11_test_client)
target_link_libraries(x11_test_client PRIVATE Hushtone::Xcb)
target_include_directories(x11_test_client PRIVATE ${CMAKE_SOURCE_DIR}/tests)

hushtone_add_test(tst_x11openbox SESSION
    SOURCES tst_x11openbox.cpp DesktopEntryFixture.h
    LIBS hushtone_platform_linux)
target_compile_definitions(tst_x11openbox PRIVATE
    HUSHTONE_X11_TEST_CLIENT="$<TARGET_FILE:x11_test_client>")
add_dependencies(tst_x11openbox x11_test_client)

hushtone_add_test(tst_workspacefacts
    SOURCES tst_workspacefacts.cpp
    LIBS hushtone_platform_linux)

hushtone_add_test(tst_desktopentries SESSION
    SOURCES tst_desktopentries.cpp DesktopEntryFixture.h
    LIBS hushtone_platform_linux)

hushtone_add_test(tst_runningprocesses
    SOURCES tst_runningprocesses.cpp DesktopEntryFixture.h
    LIBS hushtone_platform_linux)

# The choice among the frontmost routes: a stand-in for the GNOME Shell extension on the
# private bus, a headless Sway, the private X server.
hushtone_add_test(tst_frontmostroute THREADS SESSION
    SOURCES tst_frontmostroute.cpp DesktopEntryFixture.h
    LIBS hushtone_platform_linux Qt6::DBus)

# The taskbar hint on the private X server, the test playing the window manager.
hushtone_add_test(tst_taskbarpresence SESSION
    SOURCES tst_taskbarpresence.cpp
    LIBS hushtone_platform_linux Qt6::Gui)

# The keyboard shortcuts' key grab on the private X server, pressed with xdotool.
hushtone_add_test(tst_x11keygrab SESSION
    SOURCES tst_x11keygrab.cpp
    LIBS hushtone_platform_linux)

# The keyboard shortcuts through the desktop portal, against a stand-in on the private bus.
hushtone_add_test(tst_portalshortcuts SESSION
    SOURCES tst_portalshortcuts.cpp OpenedShortcuts.h ShortcutsPortalStandIn.h
    LIBS hushtone_platform_linux Qt6::DBus)

# The keyboard shortcuts through Debian's KDE global shortcut service, started by the test on
# the private bus and X server: Debian 12's KF5 service, or the Plasma 6 daemon, which newer
# Debian keeps out of PATH.
find_program(KGLOBALACCEL_PROGRAM NAMES kglobalaccel5 kglobalacceld
             PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libexec /usr/libexec)
hushtone_add_test(tst_kglobalaccel SESSION
    SOURCES tst_kglobalaccel.cpp OpenedShortcuts.h
    LIBS hushtone_platform_linux Qt6::DBus)
if(KGLOBALACCEL_PROGRAM)
    target_compile_definitions(tst_kglobalaccel
                               PRIVATE HUSHTONE_KGLOBALACCEL_PROGRAM="${KGLOBALACCEL_PROGRAM}")
endif()
