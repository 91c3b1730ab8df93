// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <memory>

// Owns what xcb hands to the caller: replies, events and errors, all malloc'd by the library
// and released with free().
struct XcbFree {
    void operator()(void *memory) const { std::free(memory); }
};
template <typename T> using XcbPtr = std::unique_ptr<T, XcbFree>;
