// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>

// One running application as the desktop reports it: its desktop-entry id, when it has
// one, and the process behind its window.
struct RunningApplication {
    std::optional<QString> bundleId;
    qint64 pid = 0;

    friend bool operator==(const RunningApplication &, const RunningApplication &) = default;
};
