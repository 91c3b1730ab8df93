# SPDX-License-Identifier: GPL-3.0-or-later
# A browser stopped while in front: how long reads take and what the program does meanwhile
# (bench/run-frozen-browser.sh).
add_executable(bench_frozen_browser frozen_browser.cpp)
hushtone_configure_target(bench_frozen_browser)
target_link_libraries(bench_frozen_browser PRIVATE hushtone_app hushtone_test_support
    hushtone_browser_session)
target_include_directories(bench_frozen_browser PRIVATE ${CMAKE_SOURCE_DIR}/tests)
