# SPDX-License-Identifier: GPL-3.0-or-later
# The first-run flow, alone and inside the program's main window; also writes its pictures.
hushtone_add_test(tst_onboarding
    SOURCES tst_onboarding.cpp
    LIBS hushtone_ui_onboarding hushtone_app)
target_compile_definitions(tst_onboarding PRIVATE
    HUSHTONE_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
