// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/PollUntil.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

// Waits on one descriptor with poll, working out the remaining time anew each round.
bool pollUntil(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A passed deadline gives 0, one immediate check; a negative timeout would wait forever.
        const int ready =
            poll(&entry, 1, int(std::max<std::chrono::milliseconds::rep>(0, left.count())));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}
