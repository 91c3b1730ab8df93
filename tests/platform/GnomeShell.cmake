# SPDX-License-Identifier: GPL-3.0-or-later
# GNOME Shell: the focus reports of Hushtone's extension against Debian's GNOME Shell,
# headless on a virtual monitor with real Wayland clients, and the extension's setup against
# a stand-in shell on the private session bus.
hushtone_add_test(tst_gnomeshellfocus SESSION
    SOURCES tst_gnomeshellfocus.cpp
    LIBS hushtone_platform_linux hushtone_gnome_shell_session)

# A just-started shell that is slow to answer, played by a stand-in on the private bus.
hushtone_add_test(tst_gnomeshellslowstart SESSION
    SOURCES tst_gnomeshellslowstart.cpp
    LIBS hushtone_platform_linux Hushtone::Gio Qt6::DBus)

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
