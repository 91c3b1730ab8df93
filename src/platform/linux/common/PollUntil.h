// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// Waits until the descriptor is ready for the poll events (POLLIN, POLLOUT) or the deadline
// has passed. A signal that interrupts the wait does not end it: the wait goes on for the time
// that is left. True when the descriptor became ready (or reports an error or hang-up, which
// the next read or write then tells); false on timeout or when poll itself failed.
bool pollUntil(int fd, short events, std::chrono::steady_clock::time_point deadline);
