# SPDX-License-Identifier: GPL-3.0-or-later
# The help page; also writes its pictures in both schemes.
hushtone_add_test(tst_helpview
    SOURCES tst_helpview.cpp
    LIBS hushtone_ui_help hushtone_browsers)
target_compile_definitions(tst_helpview PRIVATE
    HUSHTONE_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
