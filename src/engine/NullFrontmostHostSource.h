// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FrontmostHostSource.h"

// The frontmost host for a program that reads no browser tabs: the decision rests on the
// application rule alone.
class NullFrontmostHostSource final : public FrontmostHostSource {
    Q_OBJECT

public:
    using FrontmostHostSource::FrontmostHostSource;

    bool isResolving() const override { return false; }
    std::optional<QString> frontmostHost() const override { return std::nullopt; }
    void frontmostApplicationChanged(const std::optional<RunningApplication> &) override {}
};
