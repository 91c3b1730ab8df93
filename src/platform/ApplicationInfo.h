// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>

// What the program reads from an installed application's desktop entry.
struct ApplicationInfo {
    QString bundleId;
    std::optional<QString> name;
    std::optional<QString> version;
};
