// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// What the update framework asks of the program about its own interface.
class UpdateDriverDelegate {
public:
    // Scheduled checks that find an update remind the user gently (a notification) rather
    // than putting a window in front of whatever the user is doing.
    bool supportsGentleScheduledUpdateReminders() const { return true; }
};

// A software-update framework: once started it checks on its own schedule and shows its own
// interface; the program only starts user-initiated checks and follows whether one can start.
class UpdateFramework : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A check the user asked for: its result is always shown.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
};
