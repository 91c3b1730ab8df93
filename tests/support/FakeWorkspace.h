// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QStringList>

// A desktop the test sets up: the application in front, the installed and running
// applications, what launches and links answer, and this program's own entry.
class FakeWorkspace final : public Workspace {
    Q_OBJECT

public:
    std::optional<RunningApplication> front;
    QHash<QString, QList<RunningApplication>> running;
    // Desktop-entry files by id; names and image paths by location. Locations without an
    // image get a themed name the test platform does not have.
    QHash<QString, QString> locations;
    QHash<QString, QString> names;
    QHash<QString, QString> icons;
    // How often an application's entry was looked for.
    mutable int locationLookups = 0;
    // What a background launch reports; none is success.
    std::optional<QString> launchError;
    QStringList launched;
    // Applications opened in front, by location, and whether such an opening starts.
    QStringList opened;
    bool opensStart = true;
    // Whether a handler takes each link in the order asked; past the list, linksTaken.
    QList<bool> linkAnswers;
    bool linksTaken = true;
    QList<QUrl> openedLinks;
    std::optional<QString> version = QStringLiteral("1.2.3");
    // Whether the frontmost application is followed, and how often its setup was asked for.
    FrontmostFollowing following = FrontmostFollowing::following;
    int setUpRequests = 0;
    // How following is said to run, for a support request.
    QStringList routeFacts;

    void activate(const std::optional<QString> &bundleId)
    {
        front = RunningApplication{bundleId, 100};
        Q_EMIT applicationActivated(front);
    }

    // An entry in the system's applications folder, with a name when given.
    void install(const QString &id, const std::optional<QString> &name = std::nullopt)
    {
        const QString location = QStringLiteral("/usr/share/applications/%1.desktop").arg(id);
        locations.insert(id, location);
        if (name)
            names.insert(location, *name);
    }

    void setFollowing(FrontmostFollowing value)
    {
        following = value;
        Q_EMIT frontmostFollowingChanged();
    }

    std::optional<RunningApplication> frontmostApplication() const override { return front; }
    FrontmostFollowing frontmostFollowing() const override { return following; }
    void setUpFrontmostFollowing() override { ++setUpRequests; }
    QStringList frontmostRouteFacts() const override { return routeFacts; }
    QList<RunningApplication> runningApplications(const QString &bundleId) const override
    {
        return running.value(bundleId);
    }
    std::optional<QString> applicationLocation(const QString &bundleId) const override
    {
        ++locationLookups;
        const auto found = locations.constFind(bundleId);
        return found == locations.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void launchInBackground(const QString &location,
                            std::function<void(std::optional<QString>)> done) override
    {
        launched.append(location);
        // Completions arrive later on the GUI thread, as the desktop's would.
        QMetaObject::invokeMethod(
            this, [done, error = launchError] { done(error); }, Qt::QueuedConnection);
    }
    bool openApplication(const QString &location) override
    {
        opened.append(location);
        return opensStart;
    }
    QString iconName(const QString &location) const override
    {
        return icons.value(location, QStringLiteral("application"));
    }
    bool openLink(const QUrl &link) override
    {
        openedLinks.append(link);
        return linkAnswers.value(openedLinks.size() - 1, linksTaken);
    }
    std::optional<ApplicationInfo> readApplication(const QString &location) const override
    {
        const QString id = locations.key(location);
        if (id.isEmpty())
            return std::nullopt;
        const auto name = names.constFind(location);
        return ApplicationInfo{
            id, name == names.constEnd() ? std::nullopt : std::optional<QString>(*name),
            std::nullopt};
    }
    ApplicationInfo ownApplication() const override
    {
        return {QStringLiteral("app.hushtone.Hushtone"), QStringLiteral("Hushtone"), version};
    }
};
