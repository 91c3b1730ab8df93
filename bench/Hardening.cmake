# Long-running harnesses: the soak of frontmost-application changes and the idle cost.
add_executable(bench_soak soak.cpp)
hushtone_configure_target(bench_soak)
target_link_libraries(bench_soak PRIVATE hushtone_app hushtone_test_support Hushtone::Xcb)

add_executable(bench_idle idle.cpp)
hushtone_configure_target(bench_idle)
target_link_libraries(bench_idle PRIVATE hushtone_model Qt6::DBus Hushtone::Xcb)
target_include_directories(bench_idle PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(bench_idle hushtone)

add_executable(bench_frozen_browser frozen_browser.cpp)
hushtone_configure_target(bench_frozen_browser)
target_link_libraries(bench_frozen_browser PRIVATE hushtone_app hushtone_test_support
    hushtone_browser_session)
target_include_directories(bench_frozen_browser PRIVATE ${CMAKE_SOURCE_DIR}/tests)
