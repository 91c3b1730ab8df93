// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FrontTabInput.h"

#include <QList>

// Front-tab input the test drives by hand.
class FakeFrontTabInput final : public FrontTabInput {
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
