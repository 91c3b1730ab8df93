// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/FrontmostApplicationReporter.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QList>

class DesktopEntryIndex;
class QDBusMessage;
class QDBusPendingCallWatcher;

// Learns the focused application from Hushtone's own GNOME Shell extension, which answers
// on the shell's bus connection and announces every focus change. Only the current owner of
// org.gnome.Shell is listened to. When the shell leaves the bus nothing is in front until it
// comes back (it restarts in place on X11). A shell that has just started (at login, next to
// Hushtone's own autostart) can take seconds to answer its first call; where the extension
// is enabled, the source is made anyway and asks again in the background, with nothing in
// front until the extension answers or reports. GUI thread.
class GnomeShellFocusSource final : public FrontmostApplicationSource {
    Q_OBJECT

public:
    static constexpr auto shellService = "org.gnome.Shell";
    static constexpr auto objectPath = "/app/hushtone/Hushtone/FocusedApplication";
    static constexpr auto interfaceName = "app.hushtone.Hushtone.FocusedApplication";

    // What a shell that does not answer the first call in time is taken to say.
    enum class LateAnswer {
        // The extension is on its way where GNOME's settings enable it; elsewhere another
        // route should be taken.
        waitWhereEnabled,
        // The shell has just said that the extension runs: wait for it. Right after the
        // shell enabled it, GNOME's settings as this process reads them may lag behind.
        wait,
    };

    // What create() hands over: null when GNOME Shell is not on the bus or the extension
    // does not answer there, and when the shell is too slow to answer and the late answer is
    // not waited for.
    using Made = std::function<void(std::unique_ptr<GnomeShellFocusSource> source)>;

    // Asks the shell without waiting for it; `made` gets the source on a later turn of the
    // event loop, once the extension has answered or the wait for it has begun. Nothing is
    // handed over once `context` is gone, and what was still being asked goes with it.
    static void create(const DesktopEntryIndex &entries, QObject *context, Made made,
                       LateAnswer late = LateAnswer::waitWhereEnabled,
                       const QDBusConnection &bus = QDBusConnection::sessionBus());

    std::optional<RunningApplication> frontmostApplication() const override;

private Q_SLOTS:
    void onFocusedApplicationChanged(const QString &appId, uint pid);

private:
    GnomeShellFocusSource(const DesktopEntryIndex &entries, const QDBusConnection &bus);

    // Follows the signal first, then reads: a change in between is not lost.
    void startWatching(LateAnswer late, const Made &made);
    void onFirstAnswer(const QDBusMessage &reply, LateAnswer late, const Made &made);
    void handOver(const Made &made);
    void onShellOwnerChanged(const QString &service, const QString &oldOwner,
                             const QString &newOwner);
    void onResumeAnswer(QDBusPendingCallWatcher *call);
    // Asks the slow shell again, without waiting for it, until the extension answers or the
    // patience runs out.
    void askUntilAnswered();
    void onLateAnswer(QDBusPendingCallWatcher *call);
    void apply(const QString &appId, uint pid);

    QDBusConnection m_bus;
    FrontmostApplicationReporter m_reporter;
    QDBusServiceWatcher m_shellWatcher;
    // False from the shell's leaving until the extension speaks again.
    bool m_shellPresent = true;
    // Set while a shell that was slow at the start has not said what is focused.
    std::optional<QDeadlineTimer> m_awaitingAnswer;
    // What the bus said while the first answer was out, in order, to be taken once it is in;
    // focus reports that came before the answer are older than it.
    struct HeldBack {
        bool focusReport = false;
        std::function<void()> take;
    };
    std::optional<QList<HeldBack>> m_heldBack;
};
