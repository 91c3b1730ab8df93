# SPDX-License-Identifier: GPL-3.0-or-later
# Read times, tab-switch latency and the browsers' CPU cost of accessibility support, against
# Debian's Chromium and Firefox ESR; run inside tests/support/run-in-session.sh.
add_executable(bench_atspireader bench_atspireader.cpp)
hushtone_configure_target(bench_atspireader)
target_link_libraries(bench_atspireader PRIVATE hushtone_platform_linux hushtone_browser_session)

add_executable(bench_browser_watcher browser_watcher_latency.cpp)
hushtone_configure_target(bench_browser_watcher)
target_include_directories(bench_browser_watcher PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(bench_browser_watcher PRIVATE hushtone_platform_linux hushtone_browsers
    hushtone_browser_session)
