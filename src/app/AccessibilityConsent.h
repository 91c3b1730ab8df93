// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Browser;

// Asks the user, in the program's own dialog, whether accessibility support may be turned on
// for the session so that the browser's front tab can be read. Callable from any thread: the
// dialog runs on the GUI thread and the caller waits for the answer.
bool askForAccessibilityConsent(const Browser &browser);
