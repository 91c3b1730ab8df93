# SPDX-License-Identifier: GPL-3.0-or-later
# Focus-change latency of the KDE Plasma route, against Debian's KWin on its virtual backend;
# run inside tests/support/run-in-session.sh (bench/run-kwin-focus-latency.sh).
add_executable(bench_kwin_focus_latency kwin_focus_latency.cpp)
hushtone_configure_target(bench_kwin_focus_latency)
target_link_libraries(bench_kwin_focus_latency PRIVATE hushtone_platform_linux hushtone_test_support)
target_compile_definitions(bench_kwin_focus_latency PRIVATE
    HUSHTONE_KWIN_TEST_CLIENT="$<TARGET_FILE:kwin_test_client>")
add_dependencies(bench_kwin_focus_latency kwin_test_client)
