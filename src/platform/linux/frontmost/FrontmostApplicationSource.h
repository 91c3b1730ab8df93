// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RunningApplication.h"

#include <optional>
#include <QObject>

// One way of learning which application is in front in this session: the X server's
// window-manager properties, a compositor protocol, or a helper running inside the
// desktop's shell. Every source reports alike, so the workspace does not care which one
// it has. GUI thread.
class FrontmostApplicationSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

Q_SIGNALS:
    // Once per change of the frontmost application (id or process), with the new one.
    void frontmostApplicationChanged(const std::optional<RunningApplication> &application);
};
