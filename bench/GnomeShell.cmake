# The GNOME Shell route's focus-report latency against a headless GNOME Shell; run inside
# tests/support/run-in-session.sh (bench/run-gnome-focus-latency.sh).
if(NOT TARGET hushtone_gnome_shell_session)
    add_library(hushtone_gnome_shell_session STATIC
        ${CMAKE_SOURCE_DIR}/tests/platform/GnomeShellSession.cpp
        ${CMAKE_SOURCE_DIR}/tests/platform/GnomeShellSession.h)
    hushtone_configure_target(hushtone_gnome_shell_session)
target_compile_definitions(hushtone_gnome_shell_session PRIVATE
    HUSHTONE_PRIVATE_BUS_CONFIG="${CMAKE_SOURCE_DIR}/tests/support/session-bus.conf")
    target_include_directories(hushtone_gnome_shell_session PUBLIC ${CMAKE_SOURCE_DIR}/tests/platform)
    target_link_libraries(hushtone_gnome_shell_session PUBLIC hushtone_test_support Qt6::Core Qt6::DBus)
endif()
add_executable(bench_gnome_focus_latency gnome_focus_latency.cpp)
hushtone_configure_target(bench_gnome_focus_latency)
target_compile_definitions(bench_gnome_focus_latency PRIVATE HUSHTONE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    HUSHTONE_SHELL_EXTENSION_DIR="${HUSHTONE_SHELL_EXTENSION_DIR}")
target_link_libraries(bench_gnome_focus_latency PRIVATE hushtone_platform_linux
    hushtone_gnome_shell_session)
