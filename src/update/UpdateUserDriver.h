// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/Appcast.h"

#include <functional>

// The update checker's own interface: what it shows the user and how the user answers.
class UpdateUserDriver {
public:
    enum class Choice { download, skipThisVersion, remindMeLater };
    using Answer = std::function<void(Choice)>;

    virtual ~UpdateUserDriver() = default;

    virtual void showUpToDate(const QString &currentVersion) = 0;
    virtual void showUpdateFound(const AppcastItem &update, const QString &currentVersion,
                                 Answer answer) = 0;
    // Only after a check the user asked for; background failures are logged instead.
    virtual void showCheckFailed(const QString &reason) = 0;
    // A scheduled check found an update: a notification that takes no focus, from which
    // the user can still reach the full answer.
    virtual void remindGently(const AppcastItem &update, const QString &currentVersion,
                              Answer answer) = 0;
};
