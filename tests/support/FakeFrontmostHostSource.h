// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FrontmostHostSource.h"

#include <QList>

// A frontmost host the test drives by hand.
class FakeFrontmostHostSource final : public FrontmostHostSource {
    Q_OBJECT

public:
    bool resolving = false;
    std::optional<QString> host;
    QList<std::optional<RunningApplication>> told;
    // What frontmostApplicationChanged leaves behind: resolving, or a tab already read.
    bool resolveOnChange = false;
    std::optional<QString> hostOnChange;

    void publish(bool newResolving, const std::optional<QString> &newHost)
    {
        Q_EMIT willChange();
        resolving = newResolving;
        host = newHost;
    }

    bool isResolving() const override { return resolving; }
    std::optional<QString> frontmostHost() const override { return host; }
    void frontmostApplicationChanged(const std::optional<RunningApplication> &app) override
    {
        told.append(app);
        host = hostOnChange;
        resolving = resolveOnChange;
    }
};
