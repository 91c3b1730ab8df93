# SPDX-License-Identifier: GPL-3.0-or-later
# The wlroots route's focus latency against a headless Sway; run inside
# tests/support/run-in-session.sh (bench/run-wlr-focus-latency.sh).
add_executable(bench_wlr_focus_latency wlr_focus_latency.cpp)
hushtone_configure_target(bench_wlr_focus_latency)
target_include_directories(bench_wlr_focus_latency PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(bench_wlr_focus_latency PRIVATE hushtone_platform_linux)
