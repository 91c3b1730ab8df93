# GNOME Shell: the focus reports of Hushtone's own shell extension, and the setup that
# installs and enables that extension. The extension's files are built in, so the program
# always installs the version it speaks to.
target_sources(hushtone_platform_linux PRIVATE
    GnomeShellExtensionSetup.cpp GnomeShellExtensionSetup.h
    GnomeShellFocusSource.cpp GnomeShellFocusSource.h
)
# The shell loads two script forms: plain scripts up to GNOME 44, ES modules from 45. Both
# are made from one source, each beside the metadata of the shells it fits.
set(HUSHTONE_SHELL_EXTENSION_DIR ${CMAKE_BINARY_DIR}/gnome-shell-extension
    CACHE INTERNAL "The GNOME Shell extension's files as the program installs them")
set(_extension_source ${CMAKE_SOURCE_DIR}/packaging/gnome-shell-extension)

set(EXTENSION_PRELUDE "'use strict';\n\nconst {Gio, GLib, Shell} = imports.gi;")
set(EXTENSION_CLASS "class HushtoneFocusExtension")
set(EXTENSION_EPILOGUE "\n/* exported init */\nfunction init() {\n    return new HushtoneFocusExtension();\n}\n")
configure_file(${_extension_source}/extension.js.in
               ${HUSHTONE_SHELL_EXTENSION_DIR}/focus@hushtone.app/extension.js @ONLY)
configure_file(${_extension_source}/focus@hushtone.app/metadata.json
               ${HUSHTONE_SHELL_EXTENSION_DIR}/focus@hushtone.app/metadata.json COPYONLY)

set(EXTENSION_PRELUDE "import Gio from 'gi://Gio';\nimport GLib from 'gi://GLib';\nimport Shell from 'gi://Shell';\nimport {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';")
set(EXTENSION_CLASS "export default class HushtoneFocusExtension extends Extension")
set(EXTENSION_EPILOGUE "")
configure_file(${_extension_source}/extension.js.in
               ${HUSHTONE_SHELL_EXTENSION_DIR}/shell-45/focus@hushtone.app/extension.js @ONLY)
configure_file(${_extension_source}/shell-45/focus@hushtone.app/metadata.json
               ${HUSHTONE_SHELL_EXTENSION_DIR}/shell-45/focus@hushtone.app/metadata.json COPYONLY)

qt_add_resources(hushtone_platform_linux gnome_shell_extension
    PREFIX /gnome-shell-extension
    BASE ${HUSHTONE_SHELL_EXTENSION_DIR}
    FILES
        ${HUSHTONE_SHELL_EXTENSION_DIR}/focus@hushtone.app/extension.js
        ${HUSHTONE_SHELL_EXTENSION_DIR}/focus@hushtone.app/metadata.json
        ${HUSHTONE_SHELL_EXTENSION_DIR}/shell-45/focus@hushtone.app/extension.js
        ${HUSHTONE_SHELL_EXTENSION_DIR}/shell-45/focus@hushtone.app/metadata.json
)
