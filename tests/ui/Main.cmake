# SPDX-License-Identifier: GPL-3.0-or-later
# The main window's content: tiles, chooser, sections and the whole view.
hushtone_add_test(tst_mainapps
    SOURCES tst_mainapps.cpp
    LIBS hushtone_ui_main)
# Writes PNGs of the whole main window content in both schemes for people to look at.
hushtone_add_test(tst_mainscreenshots
    SOURCES tst_mainscreenshots.cpp
    LIBS hushtone_ui_main)
target_compile_definitions(tst_mainscreenshots PRIVATE
    HUSHTONE_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
hushtone_add_test(tst_mainwindow
    SOURCES tst_mainwindow.cpp
    LIBS hushtone_ui_main)
