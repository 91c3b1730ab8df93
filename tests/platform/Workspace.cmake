# The Linux workspace: frontmost-application tracking against a private X server (the test
# playing the window manager, and Debian's openbox with real clients), desktop entries
# through GIO in private XDG directories.
pkg_check_modules(WORKSPACE_TEST_XCB REQUIRED IMPORTED_TARGET xcb)

hushtone_add_test(tst_x11tracker SESSION
    SOURCES tst_x11tracker.cpp DesktopEntryFixture.h TestWindowManager.h
    LIBS hushtone_platform_linux PkgConfig::WORKSPACE_TEST_XCB)
