# The grayscale-filter backends, each against the real component or a stand-in service on
# the private session bus.

hushtone_add_test(tst_kconfiggroupedit
    SOURCES tst_kconfiggroupedit.cpp
    LIBS hushtone_platform_linux)

hushtone_add_test(tst_gsettingsfilters SESSION
    SOURCES tst_gsettingsfilters.cpp
    LIBS hushtone_platform_linux Hushtone::Gio)

add_executable(fake_kwin FakeKWin.cpp)
hushtone_configure_target(fake_kwin)
target_link_libraries(fake_kwin PRIVATE hushtone_test_support Qt6::Core Qt6::DBus)

hushtone_add_test(tst_kwinfilter SESSION
    SOURCES tst_kwinfilter.cpp
    LIBS hushtone_platform_linux)
target_compile_definitions(tst_kwinfilter PRIVATE FAKE_KWIN_PATH="$<TARGET_FILE:fake_kwin>")
add_dependencies(tst_kwinfilter fake_kwin)

hushtone_add_test(tst_ctmfilter SESSION
    SOURCES tst_ctmfilter.cpp
    LIBS hushtone_platform_linux Hushtone::Xcb)
