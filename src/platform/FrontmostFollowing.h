// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the session tells Hushtone which application is in front, and when it does not,
// what would make it.
enum class FrontmostFollowing {
    following,
    // GNOME Shell without Hushtone's extension answering: the user refused it, did not
    // answer, turned extensions off, or it could not be set up.
    needsShellExtension,
    // GNOME Shell with the extension just added: the shell starts it after the user logs out
    // and in once (on X11: restarts the shell).
    afterRelogin,
    // A desktop that offers no way to follow the frontmost application.
    unsupported,
};
