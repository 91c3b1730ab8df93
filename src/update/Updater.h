// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateFramework.h"

#include <functional>
#include <memory>
#include <QObject>

// The program's handle on the update framework: starts it at once and mirrors whether a
// check can start, so "Check for Updates…" is enabled only then.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    using FrameworkFactory =
        std::function<std::unique_ptr<UpdateFramework>(const UpdateDriverDelegate &)>;

    explicit Updater(const FrameworkFactory &makeFramework, QObject *parent = nullptr);
    ~Updater() override;

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    // Starts a user-initiated check; does nothing while none can start.
    void checkForUpdates();

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    void setCanCheckForUpdates(bool canCheck);

    bool m_canCheckForUpdates = false;
    UpdateDriverDelegate m_driverDelegate;
    std::unique_ptr<UpdateFramework> m_controller;
};
