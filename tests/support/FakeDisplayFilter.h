// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"

#include <functional>
#include <memory>
#include <QStringList>

// What a fake backend did and how it should behave; shared with the test because the
// filter switch owns the backend itself.
struct FakeDisplayFilterState {
    bool enabled = false;
    bool ignoresWrites = false;
    QStringList calls; // "set on", "set off", "get"
    std::function<void(bool)> beforeSet;

    int setCount() const { return int(calls.filter(QStringLiteral("set ")).size()); }
};

class FakeDisplayFilter final : public DisplayFilterBackend {
public:
    explicit FakeDisplayFilter(std::shared_ptr<FakeDisplayFilterState> shared)
        : state(std::move(shared))
    {}

    QString name() const override { return QStringLiteral("fake"); }
    void setEnabled(bool enabled) override
    {
        if (state->beforeSet)
            state->beforeSet(enabled);
        state->calls.append(enabled ? QStringLiteral("set on") : QStringLiteral("set off"));
        if (!state->ignoresWrites)
            state->enabled = enabled;
    }
    bool isEnabled() override
    {
        state->calls.append(QStringLiteral("get"));
        return state->enabled;
    }

private:
    std::shared_ptr<FakeDisplayFilterState> state;
};
