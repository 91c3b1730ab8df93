// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives back what drawing left behind once nothing of the program is on screen: the font
// engines with their mapped font files, shaping tables and glyph caches, and the heap their
// freeing leaves. Fonts load again when something is next drawn. The caller knows that no
// window is shown; an open menu is checked here, as its text would only be set up anew.
void releaseWindowMemory();
