// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterCandidate.h"

#include <memory>

// What looking for one filter in this session found: the filter, or why there is none.
template <class Filter> struct FilterProbe {
    std::unique_ptr<Filter> filter;
    FilterUnavailability unavailable = FilterUnavailability::notRunning;
    // The facts behind the answer, in plain words.
    QString detail;

    static FilterProbe missing(FilterUnavailability why, QString detail)
    {
        return {nullptr, why, std::move(detail)};
    }
};
