// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"

#include <memory>

// Wraps a real backend and counts the switches that reach it.
class CountingDisplayFilter final : public DisplayFilterBackend {
public:
    explicit CountingDisplayFilter(std::unique_ptr<DisplayFilterBackend> real)
        : inner(std::move(real))
    {}
    QString name() const override { return inner->name(); }
    void setEnabled(bool enabled) override
    {
        ++switches;
        inner->setEnabled(enabled);
    }
    bool isEnabled() override { return inner->isEnabled(); }

    std::unique_ptr<DisplayFilterBackend> inner;
    int switches = 0;
};
