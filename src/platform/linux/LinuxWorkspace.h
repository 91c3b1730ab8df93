/*
 * Answers the workspace interface with constants: no application in front, running or installed,
 * and no link taken. It asks the desktop nothing and keeps no state.
 */
#pragma once

#include "platform/Workspace.h"

class LinuxWorkspace final : public Workspace {
    Q_OBJECT

public:
    using Workspace::Workspace;

    std::optional<RunningApplication> frontmostApplication() const override { return {}; }
    QList<RunningApplication> runningApplications(const QString &) const override { return {}; }
    std::optional<QString> applicationLocation(const QString &) const override { return {}; }
    void launchInBackground(const QString &,
                            std::function<void(std::optional<QString>)> done) override
    {
        /* Runs before this function returns, so the caller must be ready for its completion by
           then. */
        done(QStringLiteral("not supported"));
    }
    QString iconName(const QString &) const override
    {
        /* The interface promises a name that is never empty, hence a generic one. */
        return QStringLiteral("application-x-executable");
    }
    bool openLink(const QUrl &) override { return false; }
    std::optional<ApplicationInfo> readApplication(const QString &) const override { return {}; }
    ApplicationInfo ownApplication() const override { return {}; }
};
