# The wlroots route: the foreign-toplevel protocol over wayland-client, with the client glue
# generated from our own copy of the protocol's XML; and Hyprland's screen-shader filter.
enable_language(C)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_get_variable(WAYLAND_SCANNER_EXECUTABLE wayland-scanner wayland_scanner)

set(hushtone_wlr_protocol
    ${CMAKE_CURRENT_SOURCE_DIR}/protocols/wlr-foreign-toplevel-management-unstable-v1.xml)
set(hushtone_wayland_generated ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${hushtone_wayland_generated})
add_custom_command(
    OUTPUT ${hushtone_wayland_generated}/wlr-foreign-toplevel-management-unstable-v1-client.h
    COMMAND ${WAYLAND_SCANNER_EXECUTABLE} --strict client-header ${hushtone_wlr_protocol}
            ${hushtone_wayland_generated}/wlr-foreign-toplevel-management-unstable-v1-client.h
    DEPENDS ${hushtone_wlr_protocol}
    VERBATIM)
add_custom_command(
    OUTPUT ${hushtone_wayland_generated}/wlr-foreign-toplevel-management-unstable-v1-protocol.c
    COMMAND ${WAYLAND_SCANNER_EXECUTABLE} --strict private-code ${hushtone_wlr_protocol}
            ${hushtone_wayland_generated}/wlr-foreign-toplevel-management-unstable-v1-protocol.c
    DEPENDS ${hushtone_wlr_protocol}
    VERBATIM)

# Generated C, so it is built apart from the project's own warning flags.
add_library(hushtone_wayland_protocols STATIC
    ${hushtone_wayland_generated}/wlr-foreign-toplevel-management-unstable-v1-protocol.c
    ${hushtone_wayland_generated}/wlr-foreign-toplevel-management-unstable-v1-client.h)
target_include_directories(hushtone_wayland_protocols PUBLIC ${hushtone_wayland_generated})
target_link_libraries(hushtone_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

target_sources(hushtone_platform_linux PRIVATE
    HyprlandShaderFilter.cpp HyprlandShaderFilter.h
    WlrForeignToplevelSource.cpp WlrForeignToplevelSource.h
    ${hushtone_wayland_generated}/wlr-foreign-toplevel-management-unstable-v1-client.h
)
target_link_libraries(hushtone_platform_linux PRIVATE hushtone_wayland_protocols)
