# SPDX-License-Identifier: GPL-3.0-or-later
# The KDE Plasma route: Debian's KWin on its virtual backend with Wayland test clients, on
# the private session bus.
hushtone_add_test(tst_kwinscript SESSION
    SOURCES tst_kwinscript.cpp
    LIBS hushtone_platform_linux hushtone_ui_main)
target_compile_definitions(tst_kwinscript PRIVATE
    HUSHTONE_KWIN_TEST_CLIENT="$<TARGET_FILE:kwin_test_client>")
add_dependencies(tst_kwinscript kwin_test_client)
