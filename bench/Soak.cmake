# SPDX-License-Identifier: GPL-3.0-or-later
# The soak: thousands of frontmost-application changes against the program's pieces, checking
# that each switches once and that memory and open files stay flat (bench/run-soak.sh).
add_executable(bench_soak soak.cpp)
hushtone_configure_target(bench_soak)
target_link_libraries(bench_soak PRIVATE hushtone_app hushtone_test_support Hushtone::Xcb)
