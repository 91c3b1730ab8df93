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
        : m_state(std::move(shared))
    {}

    QString name() const override { return QStringLiteral("fake"); }
    void setEnabled(bool enabled) override
    {
        if (m_state->beforeSet)
            m_state->beforeSet(enabled);
        m_state->calls.append(enabled ? QStringLiteral("set on") : QStringLiteral("set off"));
        if (!m_state->ignoresWrites)
            m_state->enabled = enabled;
    }
    bool isEnabled() override
    {
        m_state->calls.append(QStringLiteral("get"));
        return m_state->enabled;
    }

private:
    std::shared_ptr<FakeDisplayFilterState> m_state;
};
