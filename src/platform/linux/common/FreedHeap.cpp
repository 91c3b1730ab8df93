// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/FreedHeap.h"

#include <malloc.h>

// Asks glibc to release free heap pages, keeping no padding.
void returnFreedHeap()
{
    malloc_trim(0);
}
