// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "platform/linux/session/DisplaySession.h"
#include "platform/Workspace.h"

#include <memory>
#include <optional>

class DesktopEntryIndex;
class FrontmostApplicationSource;
struct FrontmostRoute;
class X11Connection;

// The workspace of a freedesktop session: applications are desktop entries (through GIO);
// the frontmost one comes from the session's own route (the X server, a compositor
// protocol, or a helper inside GNOME Shell or KWin), the running ones from the X server's
// window list or, without one, from /proc. GUI thread, after the application object exists.
class LinuxWorkspace final : public Workspace {
    Q_OBJECT

public:
    // When the frontmost application starts to be followed: at once, or when the program says
    // (startFollowingFrontmost). Choosing the route asks the desktop's shell or KWin over the
    // bus, which the program keeps off the way to its first window; their answers come on
    // later turns of the event loop.
    enum class FrontmostStart { atOnce, onRequest };

    explicit LinuxWorkspace(FrontmostStart start = FrontmostStart::atOnce,
                            QObject *parent = nullptr);
    ~LinuxWorkspace() override;

    // Chooses the session's route to the frontmost application and follows it once it is
    // found, without waiting for it; once.
    void startFollowingFrontmost();

    std::optional<RunningApplication> frontmostApplication() const override;
    QList<RunningApplication> runningApplications(const QString &bundleId) const override;
    bool hasTerminated(const RunningApplication &application) const override;
    std::optional<QString> applicationLocation(const QString &bundleId) const override;
    void launchInBackground(const QString &location,
                            std::function<void(std::optional<QString> error)> done) override;
    bool openApplication(const QString &location) override;
    QString iconName(const QString &location) const override;
    bool openLink(const QUrl &link) override;
    std::optional<ApplicationInfo> readApplication(const QString &location) const override;
    ApplicationInfo ownApplication() const override;
    FrontmostFollowing frontmostFollowing() const override { return m_following; }
    void setUpFrontmostFollowing() override;
    QStringList frontmostRouteFacts() const override { return m_routeFacts; }

    // What setUpFrontmostFollowing runs: the program's own setup of the GNOME Shell extension,
    // which asks the user.
    void setFrontmostSetUp(std::function<void()> setUp);
    // Where Hushtone's GNOME Shell extension stands after its setup; one that runs now tells
    // the frontmost application from here on (shellExtensionStarted).
    void shellExtensionSetUp(ShellExtensionState state);
    // Hushtone's GNOME Shell extension has just started answering; from now on it tells the
    // frontmost application, whatever route was chosen at start.
    void shellExtensionStarted();

private:
    void routeChosen(FrontmostRoute route);
    // The route stands, with what it says of itself; what came meanwhile is taken now.
    void routeSettled(QStringList facts);
    void follow(std::unique_ptr<FrontmostApplicationSource> source);
    void setFollowing(FrontmostFollowing following);
    std::optional<RunningApplication>
    withProcess(std::optional<RunningApplication> application) const;

    // Built on first use: reading every installed entry takes milliseconds that the way to
    // the first window does not need to pay.
    const DesktopEntryIndex &entries() const;
    // The X server's window list, connected to on first use (an X connection costs round trips
    // on the way to the first window); none outside X11 or when the server cannot be reached.
    X11Connection *windowList() const;

    mutable std::unique_ptr<DesktopEntryIndex> m_entries;
    std::unique_ptr<FrontmostApplicationSource> m_tracker;
    DisplaySession m_session;
    bool m_followingStarted = false;
    bool m_routeOut = false;
    // Where the extension stood when its setup ended before the route was found: the route
    // decides first.
    std::optional<ShellExtensionState> m_extensionStateMeanwhile;
    bool m_extensionSourceOut = false;
    // Reads of window lists go over a connection of their own, so they never disturb the
    // tracker's stream of events.
    mutable std::unique_ptr<X11Connection> m_windows;
    mutable bool m_windowListOpened = false;
    std::optional<RunningApplication> m_front;
    // Until the route is chosen nothing is known to be missing.
    FrontmostFollowing m_following = FrontmostFollowing::following;
    std::function<void()> m_setUp;
    QStringList m_routeFacts;
};
