// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hands the pages that free() left inside the heap back to the system. glibc returns only
// the free space at the top of the heap by itself, so memory freed beneath a block still in
// use stays resident until the program asks.
void returnFreedHeap();
