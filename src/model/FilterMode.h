// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <QString>

// How the two lists are read.
enum class FilterMode {
    filterOnlyIn,   // gray while a listed app or website is in front
    filterExceptIn, // gray everywhere except in the listed ones
};

inline constexpr std::array allFilterModes{FilterMode::filterOnlyIn, FilterMode::filterExceptIn};

QString rawValue(FilterMode mode);
std::optional<FilterMode> filterModeFromRaw(const QString &raw);
