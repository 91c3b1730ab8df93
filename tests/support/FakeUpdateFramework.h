// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateFramework.h"
#include "update/Updater.h"

// An update framework the test drives: whether a check can start; whether it was started and
// how many checks were asked.
class FakeUpdateFramework final : public UpdateFramework {
    Q_OBJECT

public:
    bool canCheck = false;
    bool started = false;
    int checks = 0;

    void start() override { started = true; }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }

    void setCanCheck(bool value)
    {
        canCheck = value;
        Q_EMIT canCheckForUpdatesChanged(value);
    }

    // An updater over a fake framework; the framework stays reachable through the pointer.
    static Updater updaterWith(FakeUpdateFramework *&framework)
    {
        return Updater([&framework](const UpdateDriverDelegate &) {
            auto made = std::make_unique<FakeUpdateFramework>();
            framework = made.get();
            return made;
        });
    }
};
