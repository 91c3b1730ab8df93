#pragma once

#include "platform/Workspace.h"

// A desktop whose frontmost application the test sets.
class FakeWorkspace final : public Workspace {
    Q_OBJECT

public:
    std::optional<RunningApplication> front;

    void activate(const std::optional<QString> &bundleId)
    {
        front = RunningApplication{bundleId, 100};
        Q_EMIT applicationActivated(front);
    }

    std::optional<RunningApplication> frontmostApplication() const override { return front; }
    QList<RunningApplication> runningApplications(const QString &) const override { return {}; }
    std::optional<QString> applicationLocation(const QString &) const override { return {}; }
    void launchInBackground(const QString &,
                            std::function<void(std::optional<QString>)> done) override
    {
        done(std::nullopt);
    }
    QString iconName(const QString &) const override { return QStringLiteral("application"); }
    bool openLink(const QUrl &) override { return false; }
    std::optional<ApplicationInfo> readApplication(const QString &) const override { return {}; }
    ApplicationInfo ownApplication() const override { return {}; }
};
