// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/Access.h"
#include "browsers/Browser.h"
#include "browsers/Failure.h"
#include "browsers/ReaderFuture.h"
#include "engine/FrontmostHostSource.h"

#include <chrono>
#include <memory>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QPointer>

class AppSettings;
class BrowserURLReader;
class Workspace;

// Knows which website the frontmost supported browser shows: while such a browser is in
// front and website rules are in force, it reads the front tab about once a second (and at
// once when the browser reports a tab change) and publishes its host. It also keeps, per
// browser, whether the program may read its tabs. Lives on the GUI thread.
class BrowserWatcher final : public FrontmostHostSource {
    Q_OBJECT

public:
    BrowserWatcher(AppSettings &settings, BrowserURLReader &reader, Workspace &workspace,
                   QObject *parent = nullptr);
    ~BrowserWatcher() override;

    bool isResolving() const override { return m_isResolving; }
    std::optional<QString> frontmostHost() const override { return m_frontmostHost; }
    void frontmostApplicationChanged(const std::optional<RunningApplication> &app) override;

    // Last known access per browser, keyed by Browser::bundleId; a browser never checked has
    // no entry.
    const QHash<QString, Access> &access() const { return m_access; }

    void resumePolling();
    QCoro::Task<> refreshAccess(Browser browser, bool ask);
    QCoro::Task<> refreshAllAccess();
    void setAccess(const Access &value, const Browser &browser);
    // True when the browser runs or was started in the background.
    QCoro::Task<bool> launchIfNeeded(Browser browser);
    bool isRunning(const Browser &browser) const;
    QList<Browser> installedBrowsers() const;
    bool pollingAllowed() const;

    // The pause between two reads; shortened by tests.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

Q_SIGNALS:
    // Fired after any published value changed.
    void changed();

private:
    struct Frontmost {
        RunningApplication app;
        Browser browser;
    };
    class PollToken;

    static QCoro::Task<> pollFrontTab(QPointer<BrowserWatcher> self, RunningApplication app,
                                      Browser browser, std::shared_ptr<PollToken> token);
    ReaderFuture<TabReadResult> startRead(const Browser &browser, qint64 pid);
    void handleRead(const TabReadResult &result, const Browser &browser);
    void pollingEnded(const PollToken &token);
    ReaderFuture<AccessCheckResult> startAccessCheck(const Browser &browser, bool ask);
    static Access accessFrom(const AccessCheckResult &result, const Browser &browser);
    std::optional<QFuture<std::optional<QString>>> startLaunch(const Browser &browser);
    static bool launchSucceeded(const std::optional<QString> &error, const Browser &browser);
    bool loopMayContinue(const RunningApplication &app, const Browser &browser,
                         const PollToken &token) const;
    QList<qint64> runningPids(const Browser &browser) const;
    void cancelPolling();
    void wakePolling();
    void setFrontmostHost(const std::optional<QString> &host);
    void setResolving(bool resolving);

    QHash<QString, Access> m_access;
    std::optional<QString> m_frontmostHost;
    bool m_isResolving = false;
    AppSettings &m_settings;
    BrowserURLReader &m_reader;
    Workspace &m_workspace;
    std::optional<Frontmost> m_frontmost;
    std::shared_ptr<PollToken> m_pollTask;
    std::chrono::milliseconds m_pollInterval{1000};
};
