// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateFramework.h"

// The framework of a build that names no feed: no check can ever start, so the program
// carries no network code for one.
class DisabledUpdateFramework final : public UpdateFramework {
public:
    void start() override {}
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
};
