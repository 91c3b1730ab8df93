// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"
#include "platform/DisplayFilterCandidate.h"

#include <memory>
#include <QList>

// The filter a session offers, with every filter looked at on the way, in the order they
// were tried: the chosen one last, those after it never tried.
struct DisplayFilterChoice {
    DisplayFilterChoice() = default;
    // A filter chosen without a search, as a test's stand-in is.
    template <class Backend>
    DisplayFilterChoice(std::unique_ptr<Backend> chosen) : backend(std::move(chosen))
    {}

    std::unique_ptr<DisplayFilterBackend> backend;
    QList<DisplayFilterCandidate> candidates;
};
