// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/BrowserWatcher.h"

#include "browsers/BrowserURLReader.h"
#include "browsers/BrowserWatcherLog.h"
#include "browsers/ReaderStatus.h"
#include "model/AppSettings.h"
#include "model/WebsiteAddress.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QPromise>
#include <QTimer>

namespace {
// A browser never checked has no entry, which counts as not granted.
bool isGranted(const QHash<QString, Access> &access, const Browser &browser)
{
    // constFind adds no entry for an unknown browser, and the end check must come before the
    // iterator is followed.
    const auto known = access.constFind(browser.bundleId);
    return known != access.constEnd() && known->kind == Access::Kind::granted;
}
// What a failed access check means for the user, in the words the log needs.
const char *reasonFor(ReaderStatus status)
{
    switch (status) {
    case ReaderStatus::browserNotAccessible:
        return "the browser started before the accessibility switch was on; quit it and open "
               "it again once";
    case ReaderStatus::processNotRunning:
        return "the browser is not running";
    case ReaderStatus::timedOut:
        return "the browser did not answer in time";
    case ReaderStatus::noSuchObject:
    case ReaderStatus::invalidIndex:
        return "the browser shows no window or tab to the accessibility bus";
    default:
        return "the accessibility bus refused the request";
    }
}

} // namespace

// One polling task's cancellation flag and its pause, which cancellation and tab-change
// events cut short.
class BrowserWatcher::PollToken {
public:
    PollToken()
    {
        // Single-shot, so that one start gives one pause; the polling loop starts it anew after
        // each read.
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
    }

    void cancel()
    {
        // The flag is never cleared, as each new polling task gets its own token. Waking the pause
        // lets the coroutine see the flag soon and end, instead of sleeping out the interval.
        cancelled = true;
        wake();
    }
    void wake()
    {
        // Restarting with 0 ends a running pause on a coming turn of the event loop. During a read
        // the timer is stopped, so a wake does nothing then and the pause after that read runs in
        // full.
        if (timer.isActive())
            timer.start(0);
    }

    bool cancelled = false;
    QTimer timer;
};

BrowserWatcher::BrowserWatcher(AppSettings &settings, BrowserURLReader &reader,
                               Workspace &workspace, QObject *parent)
    : FrontmostHostSource(parent), m_settings(settings), m_reader(reader), m_workspace(workspace)
{
    // willChange is emitted before the settings hold their new values; the queued call runs later
    // and so sees the new ones.
    connect(&m_settings, &AppSettings::willChange, this, &BrowserWatcher::resumePolling,
            Qt::QueuedConnection);
    // The reader calls from its own thread; the weak pointer is only followed on this one.
    m_reader.setTabChangeListener([self = QPointer<BrowserWatcher>(this)] {
        // The application object is the context because the watcher itself must not be touched
        // from the reader thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->wakePolling();
            },
            Qt::QueuedConnection);
    });
}

BrowserWatcher::~BrowserWatcher()
{
    // Waits until the reader thread has dropped the listener, so no new call comes in afterwards;
    // one already queued finds the weak pointer empty.
    m_reader.setTabChangeListener({});
    cancelPolling();
}

void BrowserWatcher::frontmostApplicationChanged(const std::optional<RunningApplication> &app)
{
    // The old task goes first, because resumePolling() does nothing while one is held, and the old
    // host is cleared so that it is never shown for the new application.
    cancelPolling();
    setFrontmostHost(std::nullopt);
    if (app && app->bundleId) {
        if (std::optional<Browser> browser = browserForBundleId(*app->bundleId)) {
            m_frontmost = Frontmost{*app, *browser};
            resumePolling();
            return;
        }
    }
    m_frontmost.reset();
    setResolving(false);
}

void BrowserWatcher::resumePolling()
{
    // At most one task is held, which makes repeated calls harmless, such as one for each settings
    // change.
    if (m_pollTask || !m_frontmost)
        return;
    const Browser &browser = m_frontmost->browser;
    const auto known = m_access.constFind(browser.bundleId);
    // Only a known refusal stops polling here. With no entry, or with needsConsent or unavailable,
    // the task starts and checks access again itself.
    if (!pollingAllowed() ||
        (known != m_access.constEnd() && known->kind == Access::Kind::denied)) {
        setResolving(false);
        return;
    }
    setResolving(true);
    // The watcher and the coroutine share the token, so it outlives the watcher letting go of it.
    m_pollTask = std::make_shared<PollToken>();
    // The task starts on the next turn of the event loop, like any asynchronous task, so
    // the caller returns with the resolving state in place whatever the reader does.
    QMetaObject::invokeMethod(
        this,
        [this, app = m_frontmost->app, browser, token = m_pollTask] {
            // Another application may have come to the front since the call was queued; the task
            // then never starts.
            if (!token->cancelled)
                pollFrontTab(this, app, browser, token);
        },
        Qt::QueuedConnection);
}

// The coroutines below keep their bodies thin: the work between two suspensions lives in
// ordinary functions, and every awaited object is a named local, because GCC 12 destroys
// some temporaries and locals of a suspended coroutine twice.
QCoro::Task<> BrowserWatcher::pollFrontTab(QPointer<BrowserWatcher> self, RunningApplication app,
                                           Browser browser, std::shared_ptr<PollToken> token)
{
    // If this check does not end in a grant, the loop below is not entered and the task goes
    // straight to pollingEnded().
    if (!isGranted(self->m_access, browser)) {
        const QCoro::Task<> refresh = self->refreshAccess(browser, false);
        co_await refresh;
        // The watcher may be gone after any await, so self is tested before use. A cancelled task
        // leaves without touching the host or the resolving state, which by now belong to whoever
        // cancelled it.
        if (!self || token->cancelled)
            co_return;
    }

    while (self->loopMayContinue(app, browser, *token)) {
        const ReaderFuture<TabReadResult> read = self->startRead(browser, app.pid);
        co_await read;
        if (!self || token->cancelled)
            co_return;
        self->handleRead(read.result(), browser);

        // The pause counts from the end of the read: a read of 200 ms and an interval of 1000 ms
        // give one read about every 1200 ms.
        token->timer.start(self->m_pollInterval);
        co_await token->timer;
        // Cancellation needs no test here, since the loop condition makes it next; self does,
        // because that condition follows it.
        if (!self)
            co_return;
    }

    if (!token->cancelled)
        self->pollingEnded(*token);
}

ReaderFuture<TabReadResult> BrowserWatcher::startRead(const Browser &browser, qint64 pid)
{
    // The work runs on the reader thread and may outlast the watcher, so it captures the reader
    // and copies, not this.
    BrowserURLReader *urlReader = &m_reader;
    return urlReader->perform(
        [urlReader, browser, pid] { return urlReader->readFrontTabAddress(browser, pid); });
}

void BrowserWatcher::handleRead(const TabReadResult &result, const Browser &browser)
{
    // A read that succeeds without an address clears the host, unlike one that fails.
    if (!result.failure) {
        setFrontmostHost(result.address ? hostOfTabAddress(*result.address) : std::nullopt);
    } else if (result.failure->kind == Failure::Kind::notAuthorized) {
        // Once access is no longer granted, loopMayContinue() ends the task after the next pause.
        setAccess(Access::denied(), browser);
        setFrontmostHost(std::nullopt);
    } else if (result.failure->kind == Failure::Kind::needsConsent) {
        setAccess(Access::needsConsent(), browser);
        setFrontmostHost(std::nullopt);
    }
    // Any other failure keeps the last published host; the next pass tries again.
    setResolving(false);
}

void BrowserWatcher::pollingEnded(const PollToken &token)
{
    setFrontmostHost(std::nullopt);
    setResolving(false);
    // The signals sent above may have led a listener to start another task, which must not be
    // dropped here.
    if (m_pollTask.get() == &token)
        m_pollTask.reset();
}

bool BrowserWatcher::loopMayContinue(const RunningApplication &app, const Browser &browser,
                                     const PollToken &token) const
{
    // Stricter than resumePolling(): a read needs a grant, not just the absence of a refusal.
    return !token.cancelled && pollingAllowed() && !m_workspace.hasTerminated(app) &&
           isGranted(m_access, browser);
}

QCoro::Task<> BrowserWatcher::refreshAccess(Browser browser, bool ask)
{
    QPointer<BrowserWatcher> self(this);
    const ReaderFuture<AccessCheckResult> check = startAccessCheck(browser, ask);
    co_await check;
    // Recorded even if another application has come to the front meanwhile, as access belongs to
    // the browser and not to the polling task.
    if (self)
        self->setAccess(accessFrom(check.result(), browser), browser);
}

ReaderFuture<AccessCheckResult> BrowserWatcher::startAccessCheck(const Browser &browser, bool ask)
{
    BrowserURLReader *urlReader = &m_reader;
    // The process ids are gathered here, on the calling thread, before the work moves to the
    // reader thread.
    return urlReader->perform([urlReader, browser, pids = runningPids(browser), ask] {
        return urlReader->checkAutomationAccess(browser, pids, ask);
    });
}

Access BrowserWatcher::accessFrom(const AccessCheckResult &result, const Browser &browser)
{
    if (!result.failure)
        return Access::granted();
    switch (result.failure->kind) {
    case Failure::Kind::notAuthorized:
        return Access::denied();
    case Failure::Kind::needsConsent:
        return Access::needsConsent();
    case Failure::Kind::failed:
        break;
    }
    // Only the failed kind gets this far; a refusal or missing consent is an ordinary answer and
    // is not logged.
    qCCritical(lcBrowserWatcher, "Could not check whether %s's front tab can be read: %s (%lld)",
               qPrintable(browser.name), reasonFor(result.failure->code),
               loggedNumber(result.failure->code));
    return Access::unavailable(result.failure->code);
}

QCoro::Task<> BrowserWatcher::refreshAllAccess()
{
    QPointer<BrowserWatcher> self(this);
    for (const Browser &browser : installedBrowsers()) {
        // The previous check may have outlived the watcher. Browsers are checked one after
        // another, and those not running keep their last known access.
        if (!self)
            co_return;
        if (self->isRunning(browser)) {
            const QCoro::Task<> refresh = self->refreshAccess(browser, false);
            co_await refresh;
        }
    }
}

void BrowserWatcher::setAccess(const Access &value, const Browser &browser)
{
    const auto known = m_access.constFind(browser.bundleId);
    // A first result is stored and announced even if it is needsConsent, since having no entry
    // differs from having that one.
    if (known != m_access.constEnd() && *known == value)
        return;
    Q_EMIT willChange();
    m_access.insert(browser.bundleId, value);
    Q_EMIT changed();
}

QCoro::Task<bool> BrowserWatcher::launchIfNeeded(Browser browser)
{
    if (isRunning(browser))
        co_return true;
    QPointer<BrowserWatcher> self(this);
    const std::optional<QFuture<std::optional<QString>>> launched = startLaunch(browser);
    if (!launched)
        co_return false;
    co_await *launched;
    // Nothing of the watcher is used after the await: the future is a local and launchSucceeded()
    // is static.
    co_return launchSucceeded(launched->result(), browser);
}

std::optional<QFuture<std::optional<QString>>> BrowserWatcher::startLaunch(const Browser &browser)
{
    // The main id is tried first and the first one with a location wins; for Brave the order is
    // brave-browser, com.brave.Browser, brave_brave.
    for (const QString &id : QStringList{browser.bundleId} + browser.otherIds) {
        const std::optional<QString> location = m_workspace.applicationLocation(id);
        if (!location)
            continue;
        // QPromise can only be moved; sharing it keeps the callback copyable and the promise alive
        // until the callback is released.
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        m_workspace.launchInBackground(*location, [promise](std::optional<QString> error) {
            promise->addResult(error);
            promise->finish();
        });
        return promise->future();
    }
    return std::nullopt;
}

bool BrowserWatcher::launchSucceeded(const std::optional<QString> &error, const Browser &browser)
{
    if (!error)
        return true;
    qCCritical(lcBrowserWatcher, "Could not launch %s: %s", qPrintable(browser.name),
               qPrintable(*error));
    return false;
}

bool BrowserWatcher::isRunning(const Browser &browser) const
{
    return !runningPids(browser).isEmpty();
}

QList<qint64> BrowserWatcher::runningPids(const Browser &browser) const
{
    QList<qint64> pids;
    // Processes under all of the browser's ids count, so a native and a Flatpak Chrome running
    // together both give their pids.
    for (const QString &id : QStringList{browser.bundleId} + browser.otherIds) {
        for (const RunningApplication &app : m_workspace.runningApplications(id))
            pids.append(app.pid);
    }
    return pids;
}

QList<Browser> BrowserWatcher::installedBrowsers() const
{
    QList<Browser> installed;
    for (const Browser &browser : supportedBrowsers()) {
        const QStringList ids = QStringList{browser.bundleId} + browser.otherIds;
        // One id with a location is enough, and the browser is listed once however many of its
        // variants are installed.
        if (std::any_of(ids.begin(), ids.end(), [this](const QString &id) {
                return m_workspace.applicationLocation(id).has_value();
            }))
            installed.append(browser);
    }
    return installed;
}

bool BrowserWatcher::pollingAllowed() const
{
    // Without a single website rule no tab is read at all.
    return m_settings.hasCompletedOnboarding() && m_settings.isEnabled() &&
           !m_settings.websiteHosts().isEmpty();
}

void BrowserWatcher::cancelPolling()
{
    if (m_pollTask) {
        // Cancelling comes before letting go, as the coroutine holds its own share and learns of
        // it only through the flag. The slot is then free for a new task, even while the old one
        // still awaits a read.
        m_pollTask->cancel();
        m_pollTask.reset();
    }
}

void BrowserWatcher::wakePolling()
{
    if (m_pollTask)
        m_pollTask->wake();
}

void BrowserWatcher::setFrontmostHost(const std::optional<QString> &host)
{
    // Reading the same site every second thus sends no signals; listeners hear only of real
    // changes, once before and once after the value is replaced.
    if (host == m_frontmostHost)
        return;
    Q_EMIT willChange();
    m_frontmostHost = host;
    Q_EMIT changed();
}

void BrowserWatcher::setResolving(bool resolving)
{
    if (resolving == m_isResolving)
        return;
    Q_EMIT willChange();
    m_isResolving = resolving;
    Q_EMIT changed();
}
