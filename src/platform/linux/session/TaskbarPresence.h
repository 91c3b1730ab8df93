// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

// Lists the window in the taskbar or keeps it out (_NET_WM_STATE_SKIP_TASKBAR on X11).
// Does nothing where the display server offers no such hint.
void setTaskbarPresence(QWindow &window, bool listed);
