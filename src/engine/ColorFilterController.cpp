// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ColorFilterController.h"

#include "engine/ColorFilterControllerLog.h"
#include "engine/FrontmostHostSource.h"
#include "engine/SystemColorFilter.h"
#include "model/AppSettings.h"
#include "model/IgnoredBundleIds.h"
#include "platform/Workspace.h"

namespace {
QString describe(const std::optional<QString> &bundleId)
{
    return bundleId.value_or(QStringLiteral("(no id)"));
}
} // namespace

ColorFilterController::ColorFilterController(AppSettings &settings, FrontmostHostSource &browsers,
                                             Workspace &workspace, SystemColorFilter &filter,
                                             QObject *parent)
    : QObject(parent), m_settings(settings), m_browsers(browsers), m_filter(filter)
{
    // A run that may have left the filter on starts undetermined, so the first wish
    // always switches and the screen ends in the state the settings call for.
    if (!m_settings.defaults().crashFlagAtOpen())
        m_runs.applied = false;
    rebuildListIndexes();
    m_previewEnd.setSingleShot(true);
    m_previewEnd.setTimerType(Qt::PreciseTimer);
    m_previewEnd.setInterval(previewLength);
    connect(&m_previewEnd, &QTimer::timeout, this, &ColorFilterController::endPreview);
    m_crashFlagLowering.setSingleShot(true);
    m_crashFlagLowering.setInterval(crashFlagLinger);
    connect(&m_crashFlagLowering, &QTimer::timeout, this,
            [this] { m_settings.defaults().lowerCrashFlag(); });
    startObserving(workspace);
    evaluate();
}

void ColorFilterController::startObserving(Workspace &workspace)
{
    const std::optional<RunningApplication> front = workspace.frontmostApplication();
    setCurrentFrontmostBundleId(front ? front->bundleId : std::nullopt);
    m_browsers.frontmostApplicationChanged(front);

    connect(&workspace, &Workspace::applicationActivated, this,
            &ColorFilterController::applicationActivated);
    connect(&m_settings, &AppSettings::changed, this, &ColorFilterController::rebuildListIndexes);
    // Queued, so the evaluation runs after the assignment and reads the new values.
    connect(&m_settings, &AppSettings::willChange, this, &ColorFilterController::evaluate,
            Qt::QueuedConnection);
    connect(&m_browsers, &FrontmostHostSource::willChange, this, &ColorFilterController::evaluate,
            Qt::QueuedConnection);
}

void ColorFilterController::applicationActivated(
    const std::optional<RunningApplication> &application)
{
    const std::optional<QString> bundleId = application ? application->bundleId : std::nullopt;
    if (bundleId && ignoredBundleIds().contains(*bundleId))
        return;
    qCInfo(lcColorFilterController, "Frontmost application: %s", qPrintable(describe(bundleId)));
    setCurrentFrontmostBundleId(bundleId);
    m_browsers.frontmostApplicationChanged(application);
    evaluate();
}

void ColorFilterController::evaluate()
{
    bool wish = false;
    // Trying the filter outranks everything but quitting; a pause leaves the screen in colour
    // at once, whatever is in front.
    if (m_previewing) {
        if (m_isQuitting)
            return;
        wish = true;
    } else if (m_settings.hasCompletedOnboarding() && m_settings.isEnabled() &&
               !m_settings.pause()) {
        if (m_browsers.isResolving())
            return;
        const bool appMatch =
            m_currentFrontmostBundleId && m_listedApps.contains(*m_currentFrontmostBundleId);
        const std::optional<QString> host = m_browsers.frontmostHost();
        const bool siteMatch = host && m_listedSites.covers(*host);
        const bool matched = appMatch || siteMatch;
        if (m_isQuitting)
            return;
        wish = m_settings.mode() == FilterMode::filterOnlyIn ? matched : !matched;
    } else if (m_isQuitting) {
        return;
    }
    if (const std::optional<bool> start = m_runs.request(wish))
        run(*start);
}

void ColorFilterController::run(bool wish)
{
    // Each pass is one switch; the queue says whether a wish that arrived meanwhile
    // needs another.
    std::optional<bool> next = wish;
    while (next) {
        const bool target = *next;
        const bool ok = switchFilter(target);
        // Whether the screen is gray now is shown too (in the tray), so a change of the
        // state in effect is announced like any other.
        const std::optional<bool> applied = ok ? std::optional<bool>(target) : std::nullopt;
        const bool appliedChanges = applied != m_runs.applied;
        if (appliedChanges)
            Q_EMIT willChange();
        next = m_runs.finish(ok);
        if (appliedChanges)
            Q_EMIT changed();
    }
}

bool ColorFilterController::switchFilter(bool target)
{
    DefaultsStore &store = m_settings.defaults();
    if (target)
        m_crashFlagLowering.stop();
    // Without the flag on disk a crash would leave the screen gray with nothing to tell the
    // next launch, so the screen stays in colour until a later change finds the disk
    // writable again.
    if (target && !store.raiseCrashFlag()) {
        qCCritical(lcColorFilterController,
                   "Keeping the screen in colour: the settings cannot be saved");
        setLastRunFailed(true, store.writeFailure());
        return false;
    }
    qCInfo(lcColorFilterController, "Switching the grayscale filter %s", target ? "on" : "off");
    const bool ok = m_filter.setEnabled(target);
    // A filter that refused to switch on because the user's own values it borrows could not
    // be saved leaves the settings' failure behind.
    std::optional<WriteFailure> unsaved = !ok && target ? store.writeFailure() : std::nullopt;
    setLastRunFailed(!ok, std::move(unsaved));
    // Left raised by a crash meanwhile, the flag costs the next launch one needless switch
    // off, which gives back the values given back here: the filter lowers the flag as soon as
    // the user changes them.
    if (!target && ok)
        m_crashFlagLowering.start();
    return ok;
}

ColorFilterController::PreviewOutcome ColorFilterController::startPreview()
{
    if (m_isQuitting || m_previewing || m_runs.running)
        return PreviewOutcome::refused;
    qCInfo(lcColorFilterController, "Showing the grayscale filter for %lld ms",
           qint64(previewLength.count()));
    Q_EMIT willChange();
    m_previewing = true;
    Q_EMIT changed();
    m_previewEnd.start();
    evaluate();
    // A filter that did not turn on has nothing to show: the preview ends at once.
    if (m_runs.applied != true) {
        m_previewEnd.stop();
        endPreview();
        return PreviewOutcome::failed;
    }
    return PreviewOutcome::shown;
}

void ColorFilterController::endPreview()
{
    if (!m_previewing)
        return;
    Q_EMIT willChange();
    m_previewing = false;
    Q_EMIT changed();
    evaluate();
}

void ColorFilterController::quitStep()
{
    m_isQuitting = true;
    const bool flagLingers = m_crashFlagLowering.isActive();
    m_crashFlagLowering.stop();
    if (m_runs.applied == false && !m_runs.running) {
        // Still raised from a switch off moments ago: a clean end leaves nothing to recover.
        if (flagLingers)
            m_settings.defaults().lowerCrashFlagNow();
        return;
    }
    qCInfo(lcColorFilterController, "Leaving the screen in colour");
    if (m_filter.setEnabled(false))
        m_settings.defaults().lowerCrashFlagNow();
}

void ColorFilterController::rebuildListIndexes()
{
    // Comparing with the lists already indexed costs nothing while they share their data.
    if (const QStringList apps = m_settings.appBundleIds(); apps != m_indexedApps) {
        m_indexedApps = apps;
        m_listedApps = QSet<QString>(apps.begin(), apps.end());
    }
    if (const QStringList sites = m_settings.websiteHosts(); sites != m_indexedSites) {
        m_indexedSites = sites;
        m_listedSites = WebsiteListIndex(sites);
    }
}

void ColorFilterController::setCurrentFrontmostBundleId(const std::optional<QString> &bundleId)
{
    if (bundleId == m_currentFrontmostBundleId)
        return;
    Q_EMIT willChange();
    m_currentFrontmostBundleId = bundleId;
    Q_EMIT changed();
}

void ColorFilterController::setLastRunFailed(bool failed, std::optional<WriteFailure> unsaved)
{
    if (failed == m_lastRunFailed && unsaved == m_unsavedSettings)
        return;
    Q_EMIT willChange();
    m_lastRunFailed = failed;
    m_unsavedSettings = std::move(unsaved);
    Q_EMIT changed();
}
