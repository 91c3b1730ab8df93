# GNOME Shell: the focus reports of Hushtone's own shell extension, and the setup that
# installs and enables that extension. The extension's files are built in, so the program
# always installs the version it speaks to.
target_sources(hushtone_platform_linux PRIVATE
    GnomeShellExtensionSetup.cpp GnomeShellExtensionSetup.h
    GnomeShellFocusSource.cpp GnomeShellFocusSource.h
)
qt_add_resources(hushtone_platform_linux gnome_shell_extension
    PREFIX /gnome-shell-extension
    BASE ${CMAKE_SOURCE_DIR}/packaging/gnome-shell-extension
    FILES
        ${CMAKE_SOURCE_DIR}/packaging/gnome-shell-extension/focus@hushtone.app/extension.js
        ${CMAKE_SOURCE_DIR}/packaging/gnome-shell-extension/focus@hushtone.app/metadata.json
        ${CMAKE_SOURCE_DIR}/packaging/gnome-shell-extension/shell-45/focus@hushtone.app/extension.js
        ${CMAKE_SOURCE_DIR}/packaging/gnome-shell-extension/shell-45/focus@hushtone.app/metadata.json
)
