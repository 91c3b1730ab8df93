# The grayscale-filter backends, each against the real component or a stand-in service on
# the private session bus.
pkg_check_modules(FILTER_TEST_GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(FILTER_TEST_XCB REQUIRED IMPORTED_TARGET xcb xcb-randr)

hushtone_add_test(tst_kconfiggroupedit
    SOURCES tst_kconfiggroupedit.cpp
    LIBS hushtone_platform_linux)

hushtone_add_test(tst_gsettingsfilters SESSION
    SOURCES tst_gsettingsfilters.cpp
    LIBS hushtone_platform_linux PkgConfig::FILTER_TEST_GIO)

