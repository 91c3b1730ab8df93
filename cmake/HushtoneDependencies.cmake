# SPDX-License-Identifier: GPL-3.0-or-later
# The C libraries below Qt, probed once for the whole tree. Every target links these
# imported targets instead of asking pkg-config again.
find_package(PkgConfig REQUIRED)

pkg_check_modules(HUSHTONE_GIO REQUIRED IMPORTED_TARGET GLOBAL gio-2.0 gio-unix-2.0)
add_library(Hushtone::Gio ALIAS PkgConfig::HUSHTONE_GIO)

# Qt reads the installed fonts through fontconfig; the program only sets it up ahead of Qt.
pkg_check_modules(HUSHTONE_FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
add_library(Hushtone::Fontconfig ALIAS PkgConfig::HUSHTONE_FONTCONFIG)

pkg_check_modules(HUSHTONE_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-ewmh xcb-icccm xcb-randr)
add_library(Hushtone::Xcb ALIAS PkgConfig::HUSHTONE_XCB)

pkg_check_modules(HUSHTONE_ATSPI REQUIRED IMPORTED_TARGET GLOBAL atspi-2)
add_library(Hushtone::Atspi ALIAS PkgConfig::HUSHTONE_ATSPI)

# The front-tab reader's calls on the accessibility bus, made on its own thread.
pkg_check_modules(HUSHTONE_DBUS1 REQUIRED IMPORTED_TARGET GLOBAL dbus-1)
add_library(Hushtone::DBus1 ALIAS PkgConfig::HUSHTONE_DBUS1)

pkg_check_modules(HUSHTONE_WAYLAND_CLIENT REQUIRED IMPORTED_TARGET GLOBAL wayland-client)
add_library(Hushtone::WaylandClient ALIAS PkgConfig::HUSHTONE_WAYLAND_CLIENT)

# Only the tests serve Wayland (a compositor stand-in), but probing here keeps one list.
pkg_check_modules(HUSHTONE_WAYLAND_SERVER REQUIRED IMPORTED_TARGET GLOBAL wayland-server)
add_library(Hushtone::WaylandServer ALIAS PkgConfig::HUSHTONE_WAYLAND_SERVER)

pkg_check_modules(HUSHTONE_WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_get_variable(HUSHTONE_WAYLAND_SCANNER_EXECUTABLE wayland-scanner wayland_scanner)
