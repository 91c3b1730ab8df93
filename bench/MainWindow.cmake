# Main window content: construction and first paint with empty and long lists.
add_executable(bench_mainwindow bench_mainwindow.cpp ${CMAKE_SOURCE_DIR}/tests/ui/tst_mainfixture.h)
hushtone_configure_target(bench_mainwindow)
target_include_directories(bench_mainwindow PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui)
target_link_libraries(bench_mainwindow PRIVATE hushtone_ui_main hushtone_test_support)
