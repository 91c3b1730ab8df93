// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ApplicationInfo.h"
#include "platform/FrontmostFollowing.h"
#include "platform/RunningApplication.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <QList>
#include <QObject>
#include <QUrl>

// The desktop's view of applications: which one is in front, which are running and
// installed, and how to launch them or open links. Used on the GUI thread only.
class Workspace : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The application in front, or none.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The instances of an application that have not terminated.
    virtual QList<RunningApplication> runningApplications(const QString &bundleId) const = 0;
    // Whether this instance has ended. The browser watcher asks before every read of a front
    // tab, so a desktop that can tell it without listing the running instances does so.
    virtual bool hasTerminated(const RunningApplication &application) const
    {
        if (!application.bundleId)
            return true;
        const QList<RunningApplication> instances = runningApplications(*application.bundleId);
        return std::none_of(instances.begin(), instances.end(),
                            [&application](const RunningApplication &other) {
                                return other.pid == application.pid;
                            });
    }
    // The desktop-entry file of an installed application, or none.
    virtual std::optional<QString> applicationLocation(const QString &bundleId) const = 0;
    // Starts the application without taking the user's focus; the completion runs once on
    // the GUI thread with none on success or a description of what failed.
    virtual void launchInBackground(const QString &location,
                                    std::function<void(std::optional<QString> error)> done) = 0;
    // Starts the application in front of the user, as opening it from the desktop's menu
    // would; true when it started.
    virtual bool openApplication(const QString &location) = 0;
    // A themed icon name or an absolute image path for the application; never empty.
    virtual QString iconName(const QString &location) const = 0;
    // Hands the link to the desktop's handler; true when a handler took it.
    virtual bool openLink(const QUrl &link) = 0;
    // The entry at a location, or none when the location holds no application.
    virtual std::optional<ApplicationInfo> readApplication(const QString &location) const = 0;
    // This program's own id and version.
    virtual ApplicationInfo ownApplication() const = 0;
    // Whether the frontmost application is followed; when it is not, frontmostApplication
    // stays none and applicationActivated never fires.
    virtual FrontmostFollowing frontmostFollowing() const { return FrontmostFollowing::following; }
    // Sets up again what following needs, asking the user where that takes consent (the GNOME
    // Shell extension, also after a refusal). Reports through frontmostFollowingChanged.
    virtual void setUpFrontmostFollowing() {}
    // How the frontmost application is followed and which ways this session lacks, with why,
    // in plain words for a support request; empty where nothing was chosen yet.
    virtual QStringList frontmostRouteFacts() const { return {}; }

Q_SIGNALS:
    // Once per change of the frontmost application, carrying the new one (or none).
    void applicationActivated(const std::optional<RunningApplication> &application);
    void frontmostFollowingChanged();
};
