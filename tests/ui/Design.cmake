# SPDX-License-Identifier: GPL-3.0-or-later
# The design system and the guides built on it.
hushtone_add_test(tst_designviews
    SOURCES tst_designviews.cpp
    LIBS hushtone_ui_design)
hushtone_add_test(tst_designcontrols
    SOURCES tst_designcontrols.cpp
    LIBS hushtone_ui_design)
hushtone_add_test(tst_grayscaleguide
    SOURCES tst_grayscaleguide.cpp
    LIBS hushtone_ui_guides hushtone_browsers hushtone_model)
# Writes PNGs of the design's pieces in both schemes for people to look at.
hushtone_add_test(tst_designscreenshots
    SOURCES tst_designscreenshots.cpp
    LIBS hushtone_ui_guides hushtone_browsers)
target_compile_definitions(tst_designscreenshots PRIVATE
    HUSHTONE_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# Against a private session bus, with the test playing the settings portal.
hushtone_add_test(tst_colorschemewatcher THREADS SESSION
    SOURCES tst_colorschemewatcher.cpp
    LIBS hushtone_ui_design Qt6::DBus)
hushtone_add_test(tst_styledtext
    SOURCES tst_styledtext.cpp
    LIBS hushtone_ui_design)
hushtone_add_test(tst_fontdatabaseloader THREADS
    SOURCES tst_fontdatabaseloader.cpp
    LIBS hushtone_ui_design hushtone_platform_linux)
