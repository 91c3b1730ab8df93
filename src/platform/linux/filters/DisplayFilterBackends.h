// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"

#include <memory>

class DefaultsStore;

// The first grayscale filter this session offers, or none. The store keeps what a backend
// must restore after a crash.
std::unique_ptr<DisplayFilterBackend> resolveDisplayFilterBackend(DefaultsStore &store);
