# SPDX-License-Identifier: GPL-3.0-or-later
# The GNOME Shell route's focus-report latency against a headless GNOME Shell; run inside
# tests/support/run-in-session.sh (bench/run-gnome-focus-latency.sh).
add_executable(bench_gnome_focus_latency gnome_focus_latency.cpp)
hushtone_configure_target(bench_gnome_focus_latency)
target_compile_definitions(bench_gnome_focus_latency PRIVATE HUSHTONE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    HUSHTONE_SHELL_EXTENSION_DIR="${HUSHTONE_SHELL_EXTENSION_DIR}")
target_link_libraries(bench_gnome_focus_latency PRIVATE hushtone_platform_linux
    hushtone_gnome_shell_session)
