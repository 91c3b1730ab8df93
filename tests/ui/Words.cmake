# SPDX-License-Identifier: GPL-3.0-or-later
# No text of any screen, menu, tooltip, banner, help or guide names another system's things.
hushtone_add_test(tst_linuxwords
    SOURCES tst_linuxwords.cpp
    LIBS hushtone_ui_main hushtone_ui_help hushtone_ui_onboarding)
target_compile_definitions(tst_linuxwords PRIVATE HUSHTONE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
