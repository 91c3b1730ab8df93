# The accessibility-bus reader against Debian's Chromium and Firefox ESR in a private session.
find_program(HUSHTONE_CHROMIUM chromium)
find_program(HUSHTONE_FIREFOX firefox-esr)
add_library(hushtone_browser_session STATIC BrowserSession.cpp BrowserSession.h)
hushtone_configure_target(hushtone_browser_session)
target_compile_definitions(hushtone_browser_session PRIVATE
    HUSHTONE_BROWSER_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
target_include_directories(hushtone_browser_session PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(hushtone_browser_session PUBLIC Qt6::Core Qt6::DBus)

if(HUSHTONE_CHROMIUM AND HUSHTONE_FIREFOX)
    hushtone_add_test(tst_atspireader SESSION
        SOURCES tst_atspireader.cpp
        LIBS hushtone_platform_linux hushtone_browser_session Hushtone::Atspi)
    # Real browsers are slow to start on a busy machine: nothing else runs beside them.
    set_tests_properties(tst_atspireader PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
else()
    message(STATUS "Chromium or Firefox ESR missing: the front-tab reader test is not built")
endif()
