// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/WindowFacts.h"
#include "platform/RunningApplication.h"

class DesktopEntryIndex;

// The running application behind a window: its desktop-entry id, taken from the first of
// the window's own claims, its process's sandbox, its WM_CLASS and its program that names
// an installed entry, and its process. The program's own windows carry its own id.
RunningApplication applicationOfWindow(const WindowFacts &facts, const DesktopEntryIndex &entries);
