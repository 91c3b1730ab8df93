// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// Asks the user, in the program's own dialog, whether Hushtone may install and enable its
// small GNOME Shell extension, which tells it which application is in front. reloginNeeded
// adds that GNOME runs a newly installed extension only after logging out and in once.
// Answers the button pressed; none when the question went away without one (closed, Escape,
// a quit or a signal meanwhile). GUI thread.
std::optional<bool> askForShellExtensionConsent(bool reloginNeeded);

// Tells the user, in the program's own dialog, that this GNOME Shell (major version
// shellMajor) is newer than any Hushtone's extension was made for, so the frontmost
// application cannot be followed until Hushtone is updated. GUI thread.
void tellShellIsNewerThanExtension(int shellMajor);
