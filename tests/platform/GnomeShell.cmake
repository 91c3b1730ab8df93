# GNOME Shell: the focus reports of Hushtone's extension against Debian's GNOME Shell,
# headless on a virtual monitor with real Wayland clients, and the extension's setup against
# a stand-in shell on the private session bus.
# The test driver extension in the shell's two script forms, as Hushtone's own is built.
set(_driver_dir ${CMAKE_BINARY_DIR}/gnome-shell-driver)
set(_driver_source ${CMAKE_CURRENT_SOURCE_DIR}/gnome-shell-driver)
set(DRIVER_PRELUDE "'use strict';\n\nconst {Gio, GLib} = imports.gi;\nconst Main = imports.ui.main;")
set(DRIVER_CLASS "class DriverExtension")
set(DRIVER_EPILOGUE "\n/* exported init */\nfunction init() {\n    return new DriverExtension();\n}\n")
configure_file(${_driver_source}/driver.js.in ${_driver_dir}/driver@hushtone.test/extension.js @ONLY)
configure_file(${_driver_source}/driver@hushtone.test/metadata.json
               ${_driver_dir}/driver@hushtone.test/metadata.json COPYONLY)
set(DRIVER_PRELUDE "import Gio from 'gi://Gio';\nimport GLib from 'gi://GLib';\nimport * as Main from 'resource:///org/gnome/shell/ui/main.js';\nimport {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';")
set(DRIVER_CLASS "export default class DriverExtension extends Extension")
set(DRIVER_EPILOGUE "")
configure_file(${_driver_source}/driver.js.in ${_driver_dir}/shell-45/driver@hushtone.test/extension.js
               @ONLY)
configure_file(${_driver_source}/shell-45/driver@hushtone.test/metadata.json
               ${_driver_dir}/shell-45/driver@hushtone.test/metadata.json COPYONLY)

add_library(hushtone_gnome_shell_session STATIC GnomeShellSession.cpp GnomeShellSession.h)
hushtone_configure_target(hushtone_gnome_shell_session)
target_compile_definitions(hushtone_gnome_shell_session PRIVATE
    HUSHTONE_SHELL_DRIVER_DIR="${_driver_dir}"
    HUSHTONE_SHELL_EXTENSION_DIR="${HUSHTONE_SHELL_EXTENSION_DIR}"
    HUSHTONE_PRIVATE_BUS_CONFIG="${CMAKE_SOURCE_DIR}/tests/support/session-bus.conf")
target_include_directories(hushtone_gnome_shell_session PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(hushtone_gnome_shell_session PUBLIC hushtone_test_support Qt6::Core Qt6::DBus)

hushtone_add_test(tst_gnomeshellfocus SESSION
    SOURCES tst_gnomeshellfocus.cpp
    LIBS hushtone_platform_linux hushtone_gnome_shell_session)

# The copy the package installs for every user, found by the shell in a system data folder.
hushtone_add_test(tst_gnomeshellpackaged SESSION
    SOURCES tst_gnomeshellpackaged.cpp
    LIBS hushtone_platform_linux hushtone_gnome_shell_session)

hushtone_add_test(tst_gnomeshellsetup SESSION
    SOURCES tst_gnomeshellsetup.cpp
    LIBS hushtone_platform_linux Hushtone::Gio)

# The extension's own bus contract, loaded by Debian's gjs with the shell's tracker stubbed.
find_program(GJS_PROGRAM gjs REQUIRED)
add_test(NAME gnome_shell_extension_contract
         COMMAND ${GJS_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/gnome-shell-driver/extension-contract.js
                 ${HUSHTONE_SHELL_EXTENSION_DIR}/focus@hushtone.app/extension.js)
