// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FilterRunQueue.h"
#include "engine/WebsiteListIndex.h"
#include "model/WriteFailure.h"

#include <chrono>
#include <optional>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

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
    Q_PROPERTY(bool isPreviewing READ isPreviewing NOTIFY changed)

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
    // The filter switch this controller drives.
    SystemColorFilter &filter() const { return m_filter; }

    static constexpr std::chrono::milliseconds previewLength{2000};
    // How long the crash flag stays raised after the screen turned colour, so that switching
    // back on within it writes nothing durable before the desktop's setting.
    static constexpr std::chrono::milliseconds crashFlagLinger{2000};
    enum class PreviewOutcome {
        // Gray now, back to what the settings call for after previewLength.
        shown,
        // Nothing happened: a switch or another preview runs, or the program quits.
        refused,
        // The filter did not turn on; the screen is as the settings call for.
        failed,
    };
    // Turns the screen gray for previewLength and then back to what the settings call for,
    // through the run queue like every other switch, so it never overlaps one. Once the
    // program quits, the screen stays in colour.
    PreviewOutcome startPreview();
    bool isPreviewing() const { return m_previewing; }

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
    void endPreview();

    std::optional<QString> m_currentFrontmostBundleId;
    bool m_lastRunFailed = false;
    std::optional<WriteFailure> m_unsavedSettings;
    AppSettings &m_settings;
    FrontmostHostSource &m_browsers;
    SystemColorFilter &m_filter;
    bool m_isQuitting = false;
    bool m_previewing = false;
    QTimer m_previewEnd;
    QTimer m_crashFlagLowering;
    FilterRunQueue m_runs;
    // The lists as sets, so that an evaluation costs the same with ten entries as with ten
    // thousand; rebuilt when a settings change brings different lists.
    QStringList m_indexedApps;
    QStringList m_indexedSites;
    QSet<QString> m_listedApps;
    WebsiteListIndex m_listedSites;
};
