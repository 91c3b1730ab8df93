// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppSettings;
class GlobalShortcuts;
class PauseSchedule;

// What the keyboard shortcuts do: turn Hushtone on or off, and pause it for 15 minutes while
// it is on (as the menus offer).
void followShortcuts(GlobalShortcuts &shortcuts, AppSettings &settings, PauseSchedule &pause);
