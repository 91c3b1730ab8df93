# SPDX-License-Identifier: GPL-3.0-or-later
# Main window content: construction and first paint with empty and long lists.
add_executable(bench_mainwindow bench_mainwindow.cpp)
hushtone_configure_target(bench_mainwindow)
target_link_libraries(bench_mainwindow PRIVATE hushtone_ui_main hushtone_test_support)
