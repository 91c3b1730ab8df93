# SPDX-License-Identifier: GPL-3.0-or-later
# The idle cost of the real program: CPU time and wake-ups while an application, then a
# browser is in front (bench/run-idle.sh).
add_executable(bench_idle idle.cpp)
hushtone_configure_target(bench_idle)
target_link_libraries(bench_idle PRIVATE hushtone_model Qt6::DBus Hushtone::Xcb)
target_include_directories(bench_idle PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(bench_idle hushtone)
