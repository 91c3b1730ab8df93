// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RunningApplication.h"

#include <optional>
#include <QObject>
#include <QString>

// What the controller needs to know about the front tab of the frontmost browser: its host,
// and whether it is still being read. The browser watcher is the one that reads it.
class FrontmostHostSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // True while a browser that just came to the front has no known host yet.
    virtual bool isResolving() const = 0;
    // The host of the frontmost browser's front tab, or none.
    virtual std::optional<QString> frontmostHost() const = 0;
    // Told of every frontmost-application change the controller records. On return the
    // previous host is gone, and isResolving() is true if the new tab is going to be read.
    virtual void frontmostApplicationChanged(const std::optional<RunningApplication> &app) = 0;

Q_SIGNALS:
    // Fired before any of the values above changes.
    void willChange();
};
