// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Routes Qt's log messages to stderr and to the system log (syslog, which the journal
// collects), tagged with the application id and the message's category.
void installSystemLog();
