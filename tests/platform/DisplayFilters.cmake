# SPDX-License-Identifier: GPL-3.0-or-later
# The grayscale-filter backends, each against the real component or a stand-in service on
# the private session bus.

hushtone_add_test(tst_kconfiggroupedit
    SOURCES tst_kconfiggroupedit.cpp
    LIBS hushtone_platform_linux)

hushtone_add_test(tst_gsettingsfilters SESSION
    SOURCES tst_gsettingsfilters.cpp
    LIBS hushtone_platform_linux Hushtone::Gio)

hushtone_add_test(tst_kwinfilter SESSION
    SOURCES tst_kwinfilter.cpp
    LIBS hushtone_platform_linux)
target_compile_definitions(tst_kwinfilter PRIVATE FAKE_KWIN_PATH="$<TARGET_FILE:fake_kwin>")
add_dependencies(tst_kwinfilter fake_kwin)

hushtone_add_test(tst_ctmfilter SESSION
    SOURCES tst_ctmfilter.cpp
    LIBS hushtone_platform_linux Hushtone::Xcb)
