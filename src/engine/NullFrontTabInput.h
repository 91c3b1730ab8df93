// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FrontTabInput.h"

// Front-tab input for a program that reads no browser tabs: the decision rests on the
// application rule alone.
class NullFrontTabInput final : public FrontTabInput {
    Q_OBJECT

public:
    using FrontTabInput::FrontTabInput;

    bool isResolving() const override { return false; }
    std::optional<QString> frontmostHost() const override { return std::nullopt; }
    void frontmostApplicationChanged(const std::optional<RunningApplication> &) override {}
};
