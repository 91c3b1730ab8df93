#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QStringList>

// A desktop whose frontmost application the test sets.
class FakeWorkspace final : public Workspace {
    Q_OBJECT

public:
    std::optional<RunningApplication> front;
    QHash<QString, QList<RunningApplication>> running;
    QHash<QString, QString> locations;
    // What a background launch reports; none is success.
    std::optional<QString> launchError;
    QStringList launched;

    void activate(const std::optional<QString> &bundleId)
    {
        front = RunningApplication{bundleId, 100};
        Q_EMIT applicationActivated(front);
    }

    std::optional<RunningApplication> frontmostApplication() const override { return front; }
    QList<RunningApplication> runningApplications(const QString &bundleId) const override
    {
        return running.value(bundleId);
    }
    std::optional<QString> applicationLocation(const QString &bundleId) const override
    {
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
    QString iconName(const QString &) const override { return QStringLiteral("application"); }
    bool openLink(const QUrl &) override { return false; }
    std::optional<ApplicationInfo> readApplication(const QString &) const override { return {}; }
    ApplicationInfo ownApplication() const override { return {}; }
};
