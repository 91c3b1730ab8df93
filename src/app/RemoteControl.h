// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Answers the options that drive the running instance (--on, --off, --toggle, --pause,
// --resume, --status, --add-app, --add-site) over the session bus, or without one over the
// instance's socket, and exits the process when one is given; returns otherwise. Runs before
// the application object: a script needs no display. Exit status: 0 done, 1 refused by the
// running instance, 2 a wrong option, 3 Hushtone is not running.
void answerRemoteOptions(int argc, char *argv[]);
