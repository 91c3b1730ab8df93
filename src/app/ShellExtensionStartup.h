// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class FadowApp;

// Once the window is up: makes sure Hushtone's GNOME Shell extension is installed and enabled
// (asking the user the first time), follows the frontmost application through it as soon as
// the shell runs it, asking the shell again for a while when it is still loading the
// extension, and tells the user once per shell version when the shell is too new for it.
// Nothing happens outside GNOME. An extension that the shell runs only from the user's next
// login is told to reloginNeeded. The workspace learns where the extension stands, and its
// setUpFrontmostFollowing runs the same setup again, a refusal forgotten; while a setup is
// still asking the shell, that one answers for it. The shell is asked without waiting, and
// what is still asked goes with the workspace. GUI thread; fadow must outlive the event loop.
void startShellExtension(FadowApp &fadow, std::function<void()> reloginNeeded = {});
