// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// Keeps switches of the system filter from overlapping: a wish equal to the state in
// effect costs nothing, and of several wishes made during a switch only the last runs.
// Each field is none, off (colour) or on (gray).
struct FilterRunQueue {
    std::optional<bool> applied; // in effect; none when undetermined
    std::optional<bool> running; // target of the switch in progress
    std::optional<bool> desired; // latest wish

    // Records the wish; answers the state a switch must start to now, or none.
    std::optional<bool> request(bool wish);
    // Closes the switch in progress; answers the state the next switch must go to, or none.
    std::optional<bool> finish(bool ok);

    friend bool operator==(const FilterRunQueue &, const FilterRunQueue &) = default;
};
