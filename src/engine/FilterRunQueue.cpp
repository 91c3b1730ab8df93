// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FilterRunQueue.h"

std::optional<bool> FilterRunQueue::request(bool wish)
{
    desired = wish;
    if (running || applied == wish)
        return std::nullopt;
    running = wish;
    return wish;
}

std::optional<bool> FilterRunQueue::finish(bool ok)
{
    if (!running)
        return std::nullopt;
    const bool finished = *running;
    applied = ok ? std::optional<bool>(finished) : std::nullopt;
    if (desired && *desired != finished) {
        running = desired;
        return desired;
    }
    running.reset();
    // A failed wish is dropped, so it is tried again only on the next change.
    if (!ok && desired)
        desired.reset();
    return std::nullopt;
}
