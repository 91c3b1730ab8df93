#pragma once

// Asks the user, in the program's own dialog, whether Hushtone may install and enable its
// small GNOME Shell extension, which tells it which application is in front. reloginNeeded
// adds that GNOME runs a newly installed extension only after logging out and in once.
// GUI thread.
bool askForShellExtensionConsent(bool reloginNeeded);
