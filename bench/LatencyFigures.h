// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The figures the latency harnesses print, in milliseconds.
struct LatencyFigures {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// The value below which the given share of the samples lies (nearest rank).
inline double percentileOf(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

inline LatencyFigures latencyFigures(const std::vector<double> &values)
{
    if (values.empty())
        return {};
    return {percentileOf(values, 0.5), percentileOf(values, 0.99),
            *std::max_element(values.begin(), values.end())};
}

inline double millisecondsBetween(std::chrono::steady_clock::time_point from,
                                  std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}
