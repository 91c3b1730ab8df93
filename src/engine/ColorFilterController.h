// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FilterRunQueue.h"
#include "engine/WebsiteListIndex.h"
#include "model/WriteFailure.h"

#include <optional>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class AppSettings;
class FrontmostHostSource;
class SystemColorFilter;
class Workspace;
struct RunningApplication;

// Decides gray or colour whenever a setting, the frontmost application or the front tab's
// host changes, and drives the system filter through its run queue. Lives on the GUI
// thread for the whole run.
class ColorFilterController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool lastRunFailed READ lastRunFailed NOTIFY changed)

public:
    ColorFilterController(AppSettings &settings, FrontmostHostSource &browsers,
                          Workspace &workspace, SystemColorFilter &filter,
                          QObject *parent = nullptr);

    std::optional<QString> currentFrontmostBundleId() const { return m_currentFrontmostBundleId; }
    // True while the most recent switch did not take effect.
    bool lastRunFailed() const { return m_lastRunFailed; }
    // While the last run failed because the crash flag or the user's own values that the
    // filter borrows could not be saved: what could not be written. The screen then stays
    // in colour, since a crash would leave it gray for good.
    const std::optional<WriteFailure> &unsavedSettings() const { return m_unsavedSettings; }
    const FilterRunQueue &runQueue() const { return m_runs; }

    void evaluate();
    // Run when the program terminates: stops all evaluation and leaves the screen in
    // colour. The program always terminates right after, whatever the outcome.
    void quitStep();

Q_SIGNALS:
    void willChange();
    void changed();

private:
    void startObserving(Workspace &workspace);
    void applicationActivated(const std::optional<RunningApplication> &application);
    void run(bool wish);
    void setCurrentFrontmostBundleId(const std::optional<QString> &bundleId);
    void setLastRunFailed(bool failed, std::optional<WriteFailure> unsaved = std::nullopt);
    bool switchFilter(bool target);
    void rebuildListIndexes();

    std::optional<QString> m_currentFrontmostBundleId;
    bool m_lastRunFailed = false;
    std::optional<WriteFailure> m_unsavedSettings;
    AppSettings &m_settings;
    FrontmostHostSource &m_browsers;
    SystemColorFilter &m_filter;
    bool m_isQuitting = false;
    FilterRunQueue m_runs;
    // The lists as sets, so that an evaluation costs the same with ten entries as with ten
    // thousand; rebuilt when a settings change brings different lists.
    QStringList m_indexedApps;
    QStringList m_indexedSites;
    QSet<QString> m_listedApps;
    WebsiteListIndex m_listedSites;
};
