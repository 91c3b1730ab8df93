// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterChoice.h"

#include <memory>

class DefaultsStore;

// The first grayscale filter this session offers, with why each one tried before it could not
// be used. The store keeps what a backend must restore after a crash.
DisplayFilterChoice chooseDisplayFilter(DefaultsStore &store);
// The filter alone.
std::unique_ptr<DisplayFilterBackend> resolveDisplayFilterBackend(DefaultsStore &store);
