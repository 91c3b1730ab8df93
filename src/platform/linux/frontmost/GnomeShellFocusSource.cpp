// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/GnomeShellFocusSource.h"

#include "platform/linux/common/AsyncBusCall.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/desktop/WorkspaceLog.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"

#include <algorithm>
#include <chrono>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <utility>

namespace {

// Follows GNOME Shell's focused application over D-Bus and feeds it to a reporter, whose change
// signal becomes the source's own. create() checks that the shell is on the bus, then
// startWatching() subscribes to the focus signal before asking for the current value. Until that
// first answer is in, signals and owner changes queue in m_heldBack; onFirstAnswer() starts the
// reporter, replays the queue and hands the source over. Afterwards m_awaitingAnswer marks a slow
// start that is still being polled, and m_shellPresent tracks the shell's loss and return.
const QString getMethod = QStringLiteral("GetFocusedApplication");
const QString changedSignal = QStringLiteral("FocusedApplicationChanged");

QString service()
{
    return QString::fromLatin1(GnomeShellFocusSource::shellService);
}

QString path()
{
    return QString::fromLatin1(GnomeShellFocusSource::objectPath);
}

QString interface()
{
    return QString::fromLatin1(GnomeShellFocusSource::interfaceName);
}

// How long a shell that was slow to answer at the start is waited for, and how long each
// call in that time may take: long enough for a login that starts many programs at once.
constexpr std::chrono::seconds slowShellPatience{30};
constexpr int slowShellCallTimeoutMs = 5000;
// An extension the shell is still loading has no object on the bus yet.
constexpr int extensionLoadingRetryMs = 500;

// Tells a call that ran out of time from one that was refused. An unknown object or method is not
// a timeout and takes the callers' other branch.
bool timedOut(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage &&
           (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"));
}

struct FocusedApplication {
    QString appId;
    uint pid = 0;
};

std::optional<FocusedApplication> focusedApplicationOf(const QDBusMessage &reply)
{
    // The signature "su" promises a string and then an unsigned 32-bit number, so both at() calls
    // below are in range. An error or a reply of another shape gives nullopt.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("su"))
        return std::nullopt;
    return FocusedApplication{reply.arguments().at(0).toString(), reply.arguments().at(1).toUInt()};
}

// The extension says "nothing" with an empty id and no process.
std::optional<WindowFacts> windowFactsOf(const QString &appId, uint pid)
{
    // Both must be missing: an empty id with pid 4321 still gives facts, and so does an id with
    // pid 0, where facts.pid keeps its default.
    if (appId.isEmpty() && pid == 0)
        return std::nullopt;
    WindowFacts facts;
    facts.shellAppId = appId;
    if (pid != 0)
        facts.pid = pid;
    return facts;
}

} // namespace

void GnomeShellFocusSource::create(const DesktopEntryIndex &entries, QObject *context, Made made,
                                   LateAnswer late, const QDBusConnection &bus)
{
    askNameHasOwner(bus, service(), context,
                    [&entries, context, made = std::move(made), late, bus](bool owned) {
                        if (!owned) {
                            made(nullptr);
                            return;
                        }
                        // Goes with the context while the shell is asked.
                        auto *source = new GnomeShellFocusSource(entries, bus);
                        source->setParent(context);
                        source->startWatching(late, made);
                    });
}

GnomeShellFocusSource::GnomeShellFocusSource(const DesktopEntryIndex &entries,
                                             const QDBusConnection &bus)
    : m_bus(bus), m_reporter(entries),
      m_shellWatcher(service(), bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    connect(&m_reporter, &FrontmostApplicationReporter::frontmostApplicationChanged, this,
            &FrontmostApplicationSource::frontmostApplicationChanged);
    connect(&m_shellWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &GnomeShellFocusSource::onShellOwnerChanged);
}

void GnomeShellFocusSource::startWatching(LateAnswer late, const Made &made)
{
    // A well-known sender makes the bus deliver only what its current owner sends, and Qt
    // checks the sender against the owner it tracks.
    if (!m_bus.connect(service(), path(), interface(), changedSignal, this,
                       SLOT(onFocusedApplicationChanged(QString, uint)))) {
        qCWarning(lcWorkspace, "Cannot follow GNOME Shell's focus reports: %s",
                  qPrintable(m_bus.lastError().message()));
        made(nullptr);
        deleteLater();
        return;
    }
    // Opened before the call goes out, so that both handlers queue what arrives meanwhile. An
    // empty list still means holding back; nullopt means handling at once.
    m_heldBack.emplace();
    callBoundedAsync(
        m_bus, service(), path(), interface(), getMethod, {}, this,
        [this, late, made](const QDBusMessage &reply) { onFirstAnswer(reply, late, made); });
}

void GnomeShellFocusSource::onFirstAnswer(const QDBusMessage &reply, LateAnswer late,
                                          const Made &made)
{
    // Cleared before the replay: the held calls re-enter the same handlers, which would queue them
    // again if m_heldBack were still set.
    QList<HeldBack> heldBack = *std::exchange(m_heldBack, std::nullopt);
    if (const std::optional<FocusedApplication> focused = focusedApplicationOf(reply)) {
        m_reporter.start(windowFactsOf(focused->appId, focused->pid));
        // Replaying an older focus report would overwrite the answer. Owner changes stay queued,
        // as the answer does not cover them.
        heldBack.removeIf([](const HeldBack &held) { return held.focusReport; });
    } else if (timedOut(reply) && (late == LateAnswer::wait || shellExtensionEnabledInSettings())) {
        qCInfo(lcWorkspace, "GNOME Shell is slow to answer; the frontmost application is followed "
                            "as soon as Hushtone's extension answers");
        // Held focus reports are kept in this branch. One replayed below clears m_awaitingAnswer,
        // and the answer to the call sent here is then ignored.
        m_reporter.start(std::nullopt);
        m_awaitingAnswer = QDeadlineTimer(slowShellPatience);
        askUntilAnswered();
    } else {
        // Also reached under LateAnswer::wait when the shell answers with an error other than a
        // timeout. A reply of the wrong shape may carry no error text, so its signature is logged
        // instead.
        qCInfo(
            lcWorkspace, "GNOME Shell runs without Hushtone's extension answering: %s",
            qPrintable(reply.errorMessage().isEmpty() ? reply.signature() : reply.errorMessage()));
        made(nullptr);
        deleteLater();
        return;
    }
    for (const HeldBack &held : std::as_const(heldBack))
        held.take();
    handOver(made);
}

void GnomeShellFocusSource::handOver(const Made &made)
{
    // The context gives up ownership before the unique_ptr takes it; otherwise both would delete
    // the object. made may drop the source at once, so no member may be touched afterwards.
    setParent(nullptr);
    made(std::unique_ptr<GnomeShellFocusSource>(this));
}

void GnomeShellFocusSource::askUntilAnswered()
{
    // Caps the call by the patience left: with 12 s left it may take 5000 ms, with 1800 ms left
    // 1800. Once expired, remainingTime() is 0 and max() below makes it 1 ms. m_awaitingAnswer
    // must be set on entry.
    const int timeoutMs =
        int(std::min<qint64>(slowShellCallTimeoutMs, m_awaitingAnswer->remainingTime()));
    QDBusMessage get = QDBusMessage::createMethodCall(service(), path(), interface(), getMethod);
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(get, std::max(timeoutMs, 1)), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &GnomeShellFocusSource::onLateAnswer);
}

void GnomeShellFocusSource::onLateAnswer(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    // A focus report, or the shell leaving, settled it meanwhile.
    if (!m_awaitingAnswer)
        return;
    const QDBusMessage reply = call->reply();
    if (const std::optional<FocusedApplication> focused = focusedApplicationOf(reply)) {
        qCInfo(lcWorkspace, "Hushtone's GNOME Shell extension answered; following the frontmost "
                            "application");
        m_awaitingAnswer.reset();
        apply(focused->appId, focused->pid);
        return;
    }
    if (m_awaitingAnswer->hasExpired()) {
        qCWarning(lcWorkspace,
                  "Hushtone's GNOME Shell extension did not answer within %lld s (%s); the "
                  "frontmost application is followed from its next focus report",
                  qint64(slowShellPatience.count()), qPrintable(reply.errorMessage()));
        m_awaitingAnswer.reset();
        return;
    }
    // A timed-out call has already spent its waiting time, so the next goes out at once. Other
    // errors can come back immediately, and without the pause below the calls would follow each
    // other in a tight loop.
    if (timedOut(reply)) {
        askUntilAnswered();
        return;
    }
    QTimer::singleShot(extensionLoadingRetryMs, this, [this] {
        if (m_awaitingAnswer)
            askUntilAnswered();
    });
}

std::optional<RunningApplication> GnomeShellFocusSource::frontmostApplication() const
{
    return m_reporter.frontmostApplication();
}

void GnomeShellFocusSource::onFocusedApplicationChanged(const QString &appId, uint pid)
{
    if (m_heldBack) {
        m_heldBack->append({true, [this, appId, pid] { onFocusedApplicationChanged(appId, pid); }});
        return;
    }
    if (!m_shellPresent)
        qCInfo(lcWorkspace, "GNOME Shell is back; following the frontmost application again");
    m_shellPresent = true;
    // A report settles a slow start too; a poll still under way finds this empty and its answer is
    // dropped.
    m_awaitingAnswer.reset();
    apply(appId, pid);
}

void GnomeShellFocusSource::onShellOwnerChanged(const QString &, const QString &oldOwner,
                                                const QString &newOwner)
{
    if (m_heldBack) {
        m_heldBack->append({false, [this, oldOwner, newOwner] {
                                onShellOwnerChanged(service(), oldOwner, newOwner);
                            }});
        return;
    }
    // A shell replaced in one step brings both owners, say :1.20 and :1.45: it is marked lost here
    // and asked again below. m_shellPresent keeps a second departure before any answer from being
    // reported twice.
    if (!oldOwner.isEmpty() && m_shellPresent) {
        qCWarning(lcWorkspace, "GNOME Shell left the session bus; no frontmost application "
                               "until it returns");
        m_shellPresent = false;
        m_awaitingAnswer.reset();
        m_reporter.sourceLost();
    }
    if (newOwner.isEmpty())
        return;
    // The extension may not be enabled yet in a shell that is still starting; then its
    // first announcement resumes the reports instead.
    QDBusMessage get = QDBusMessage::createMethodCall(service(), path(), interface(), getMethod);
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(get, dbusCallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &GnomeShellFocusSource::onResumeAnswer);
}

void GnomeShellFocusSource::onResumeAnswer(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const std::optional<FocusedApplication> focused = focusedApplicationOf(call->reply());
    // Going through the signal handler logs the return and sets m_shellPresent in one place. A
    // failed answer changes nothing, and a later focus report can still resume.
    if (focused)
        onFocusedApplicationChanged(focused->appId, focused->pid);
}

void GnomeShellFocusSource::apply(const QString &appId, uint pid)
{
    if (const std::optional<WindowFacts> facts = windowFactsOf(appId, pid))
        m_reporter.windowFocused(*facts);
    else
        m_reporter.noWindowFocused();
}
