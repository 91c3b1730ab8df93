// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/LinuxWorkspace.h"

#include "BuildConfig.h"
#include "platform/linux/common/AsyncBusCall.h"
#include "platform/linux/common/GLibPtr.h"
#include "platform/linux/common/X11Connection.h"
#include "platform/linux/desktop/BackgroundLaunchContext.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/DesktopEntryLookup.h"
#include "platform/linux/desktop/ProcessFacts.h"
#include "platform/linux/desktop/RunningProcesses.h"
#include "platform/linux/desktop/WorkspaceLog.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"
#include "platform/linux/frontmost/FrontmostRoute.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "platform/linux/frontmost/WindowApplication.h"
#include "platform/linux/session/DisplaySession.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QXmlStreamReader>
#include <utility>

namespace {

// Answers which application is in front, which ones run, and where an application's desktop entry,
// icon, name and version are, and launches entries and links through GIO. Following the frontmost
// application starts with an asynchronous choice of route; the resulting source feeds m_front,
// which is what queries return and the activation signal carries. A GNOME Shell extension that
// starts answering later replaces that source. The desktop-entry index and the X11 connection are
// opened on first need, and without an X11 window list, processes are consulted instead.
const QString fallbackIcon = QStringLiteral("application-x-executable");
const QString ownName = QStringLiteral("Hushtone");

// Said once, and only when nothing follows the frontmost application: on GNOME the
// extension is that route, so the reason given is the missing extension.
void explainMissingTracking(DisplaySession session, bool onGnomeShell, QObject *context)
{
    static bool explained = false;
    // An X11 session returns before the flag is set, so it neither logs nor uses up the one
    // message.
    if (explained || session == DisplaySession::x11)
        return;
    explained = true;
    if (onGnomeShell) {
        // The flag is already set while this question is out, so a second call cannot queue the
        // same warning. A shell whose version stays unknown gets the longer text with the login
        // hint.
        askRunningShellMajorVersion(
            QDBusConnection::sessionBus(), context, [](std::optional<int> shell) {
                qCWarning(lcWorkspace,
                          "Hushtone's GNOME Shell extension is not running, so no frontmost "
                          "application is reported until it is installed and enabled%s",
                          shell && *shell >= firstShellWithoutX11
                              ? ""
                              : " (on Wayland, GNOME Shell starts a new extension after the next "
                                "login)");
            });
        return;
    }
    const char *supported = "The frontmost application is followed on GNOME Shell with "
                            "Hushtone's extension, KDE Plasma, wlroots compositors such as Sway "
                            "and Hyprland, and X11 sessions whose window manager sets "
                            "_NET_ACTIVE_WINDOW";
    if (session == DisplaySession::wayland)
        qCWarning(lcWorkspace,
                  "This Wayland compositor lets no application observe other applications' "
                  "windows; no frontmost application is reported. %s",
                  supported);
    else
        qCWarning(lcWorkspace,
                  "No graphical session (DISPLAY is not set); no frontmost "
                  "application is reported. %s",
                  supported);
}

// Desktop-entry ids name files, never paths.
bool isPlausibleId(const QString &id)
{
    // A slash would let an id reach outside the applications folders once it is joined to a path,
    // and a NUL would cut the name short in C calls.
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QChar(u'\0'));
}

GObjectPtr<GDesktopAppInfo> entryAt(const QString &location)
{
    // None also comes back when GIO cannot make an application of the file, so callers check the
    // result before using it.
    if (location.isEmpty())
        return nullptr;
    return GObjectPtr<GDesktopAppInfo>(
        g_desktop_app_info_new_from_filename(QFile::encodeName(location).constData()));
}

QStringList dataDirs()
{
    // The user's directory comes first; idOfLocation() and appStreamVersion() stop at their first
    // match and so depend on this order.
    QStringList dirs{QString::fromUtf8(g_get_user_data_dir())};
    for (const gchar *const *dir = g_get_system_data_dirs(); *dir; ++dir)
        dirs.append(QString::fromUtf8(*dir));
    return dirs;
}

// An entry below an applications directory is named by its path there, "/" turned to "-"
// ("kde/org.kde.foo.desktop" is "kde-org.kde.foo"); anywhere else by its file name.
QString idOfLocation(const QString &location)
{
    const QString path = QFileInfo(location).absoluteFilePath();
    QString relative = QFileInfo(path).fileName();
    for (const QString &dir : dataDirs()) {
        // The added slash makes the match end at a folder boundary, and its length is what mid()
        // cuts off: "/usr/share/applications/kde/foo.desktop" leaves "kde/foo.desktop", which
        // becomes "kde-foo.desktop".
        const QString applications = QDir::cleanPath(dir + QStringLiteral("/applications")) + '/';
        if (path.startsWith(applications)) {
            relative = path.mid(applications.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
            break;
        }
    }
    // The suffix ".desktop" is 8 characters long, so "kde-foo.desktop" ends as "kde-foo".
    if (relative.endsWith(QLatin1String(".desktop")))
        relative.chop(8);
    return relative;
}

// The newest release AppStream lists for the application; releases come newest first.
std::optional<QString> appStreamVersion(const QString &id, const QString &location)
{
    QStringList dirs = dataDirs();
    // The data directory the entry itself lies in is tried first:
    // "/opt/foo/share/applications/foo.desktop" leads to "/opt/foo/share/metainfo". This also
    // finds metadata of entries outside the XDG directories.
    dirs.prepend(QFileInfo(location).absoluteDir().absoluteFilePath(QStringLiteral("..")));
    QSet<QString> seen;
    for (const QString &dir : dirs) {
        for (const QString &name :
             {QStringLiteral("metainfo/%1.metainfo.xml"), QStringLiteral("metainfo/%1.appdata.xml"),
              QStringLiteral("appdata/%1.appdata.xml")}) {
            QFile file(QDir::cleanPath(dir + '/' + name.arg(id)));
            // The entry's own data directory is often one of the XDG ones as well; the set keeps a
            // file that was read without result from being parsed again.
            if (seen.contains(file.fileName()) || !file.open(QIODevice::ReadOnly))
                continue;
            seen.insert(file.fileName());
            QXmlStreamReader xml(&file);
            bool inReleases = false;
            // The reader is also at its end after a parse error, so a malformed file ends the loop
            // and the search goes on with the next candidate.
            while (!xml.atEnd()) {
                xml.readNext();
                // Release elements count between the start and end of "releases" and are ignored
                // elsewhere in the document.
                if (xml.isStartElement() && xml.name() == QLatin1String("releases"))
                    inReleases = true;
                else if (xml.isEndElement() && xml.name() == QLatin1String("releases"))
                    inReleases = false;
                else if (inReleases && xml.isStartElement() &&
                         xml.name() == QLatin1String("release")) {
                    // A release without a version attribute is passed over and the next one is
                    // tried.
                    const QString version = xml.attributes().value("version").toString();
                    if (!version.isEmpty())
                        return version;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

LinuxWorkspace::LinuxWorkspace(FrontmostStart start, QObject *parent)
    : Workspace(parent), m_session(currentDisplaySession())
{
    if (start == FrontmostStart::atOnce)
        startFollowingFrontmost();
}

// Runs once however often it is called; a workspace constructed with another start value than
// atOnce waits for this call.
void LinuxWorkspace::startFollowingFrontmost()
{
    if (m_followingStarted)
        return;
    m_followingStarted = true;
    // Set before the search begins, so that an extension state reported meanwhile is kept for
    // routeSettled() instead of competing with the route being chosen.
    m_routeOut = true;
    chooseFrontmostRoute(entries(), m_session, this,
                         [this](FrontmostRoute route) { routeChosen(std::move(route)); });
}

void LinuxWorkspace::routeChosen(FrontmostRoute route)
{
    // These lines record the chosen route and the unavailable ones; they are stored once the route
    // is settled.
    QStringList facts = {route.chosen.isEmpty()
                             ? QStringLiteral("followed: not at all")
                             : QStringLiteral("followed through ") + route.chosen};
    for (const QString &missing : std::as_const(route.missing))
        facts.append(QStringLiteral("not available: ") + missing);
    std::unique_ptr<FrontmostApplicationSource> source = std::move(route.source);
    // The route counts as unsettled until the bus has answered, so the flag stays set past this
    // return and routeSettled() runs from the callback.
    if (!source) {
        // On GNOME the extension is the way, and its setup says how it stands.
        askNameHasOwner(QDBusConnection::sessionBus(), QStringLiteral("org.gnome.Shell"), this,
                        [this, facts](bool onGnomeShell) {
                            explainMissingTracking(m_session, onGnomeShell, this);
                            setFollowing(onGnomeShell ? FrontmostFollowing::needsShellExtension
                                                      : FrontmostFollowing::unsupported);
                            routeSettled(facts);
                        });
        return;
    }
    // follow() fills m_front without announcing it, so the earlier value is kept to tell whether
    // the new source reports a different application.
    const std::optional<RunningApplication> before = m_front;
    follow(std::move(source));
    if (m_front != before)
        Q_EMIT applicationActivated(m_front);
    routeSettled(facts);
}

void LinuxWorkspace::routeSettled(QStringList facts)
{
    m_routeFacts = std::move(facts);
    // Must be cleared before the kept state is replayed, or shellExtensionSetUp() would put it
    // aside again.
    m_routeOut = false;
    // The exchange empties the slot while taking the state, so it is handled once.
    if (const std::optional<ShellExtensionState> state =
            std::exchange(m_extensionStateMeanwhile, std::nullopt))
        shellExtensionSetUp(*state);
}

void LinuxWorkspace::setUpFrontmostFollowing()
{
    // Calling an empty std::function throws, so without a set-up function the request does
    // nothing.
    if (m_setUp)
        m_setUp();
}

void LinuxWorkspace::setFrontmostSetUp(std::function<void()> setUp)
{
    m_setUp = std::move(setUp);
}

void LinuxWorkspace::shellExtensionSetUp(ShellExtensionState state)
{
    // While the route is being chosen, a later state overwrites an earlier one; the last one
    // counts when routeSettled() picks it up.
    if (m_routeOut) {
        m_extensionStateMeanwhile = state;
        return;
    }
    // A running extension is taken up even when another source is already followed.
    if (state == ShellExtensionState::running) {
        shellExtensionStarted();
        return;
    }
    // With a working source, a missing or pending extension changes nothing for the user, so the
    // reported following state is left as it is.
    if (m_tracker || state == ShellExtensionState::notGnomeShell)
        return;
    // Added and enabled, the extension runs from the shell's next start.
    const bool added = state == ShellExtensionState::afterRelogin ||
                       state == ShellExtensionState::afterShellRestart ||
                       state == ShellExtensionState::starting;
    setFollowing(added ? FrontmostFollowing::afterRelogin
                       : FrontmostFollowing::needsShellExtension);
}

void LinuxWorkspace::setFollowing(FrontmostFollowing following)
{
    // Repeated states are swallowed here, so callers may set a state without checking and
    // listeners hear of real changes.
    if (following == m_following)
        return;
    m_following = following;
    Q_EMIT frontmostFollowingChanged();
}

void LinuxWorkspace::shellExtensionStarted()
{
    // Guards against two sources: one may still be in creation, or the current one may already be
    // the extension's.
    if (m_extensionSourceOut || qobject_cast<GnomeShellFocusSource *>(m_tracker.get()))
        return;
    m_extensionSourceOut = true;
    GnomeShellFocusSource::create(
        entries(), this,
        [this](std::unique_ptr<GnomeShellFocusSource> source) {
            // Cleared before the null check, so a failed attempt leaves the way open for another
            // one.
            m_extensionSourceOut = false;
            if (!source)
                return;
            qCInfo(lcWorkspace, "The frontmost application is followed through Hushtone's "
                                "GNOME Shell extension from now on");
            // Replaces the earlier facts as a whole, including the routes listed there as
            // unavailable.
            m_routeFacts = {QStringLiteral("followed through Hushtone's GNOME Shell extension "
                                           "(since it started answering)")};
            const std::optional<RunningApplication> before = m_front;
            follow(std::move(source));
            if (m_front != before)
                Q_EMIT applicationActivated(m_front);
        },
        GnomeShellFocusSource::LateAnswer::wait);
}

void LinuxWorkspace::follow(std::unique_ptr<FrontmostApplicationSource> source)
{
    // Assigning destroys the previous source, and its signal connection goes with it, so two
    // sources never report side by side.
    m_tracker = std::move(source);
    setFollowing(FrontmostFollowing::following);
    // The current application is read here without a signal; the callers compare it with the
    // earlier value and emit if it differs. Later changes go through the connection below, which
    // emits each time.
    m_front = withProcess(m_tracker->frontmostApplication());
    connect(m_tracker.get(), &FrontmostApplicationSource::frontmostApplicationChanged, this,
            [this](const std::optional<RunningApplication> &application) {
                m_front = withProcess(application);
                Q_EMIT applicationActivated(m_front);
            });
}

std::optional<RunningApplication>
LinuxWorkspace::withProcess(std::optional<RunningApplication> application) const
{
    // Some compositors tell only the app id; the browser watcher needs a process to ask.
    if (application && application->pid == 0 && application->bundleId && !windowList()) {
        // The first process found stands for the application; when there is none, the pid stays 0
        // and the application is reported with its id alone.
        const QList<qint64> pids = mainProcessesOf(*application->bundleId, entries());
        if (!pids.isEmpty())
            application->pid = pids.first();
    }
    return application;
}

LinuxWorkspace::~LinuxWorkspace() = default;

const DesktopEntryIndex &LinuxWorkspace::entries() const
{
    // Built on the first call, which reads all installed entries, and kept from then on; the index
    // refreshes itself, so the reference stays valid for the workspace's lifetime.
    if (!m_entries)
        m_entries = std::make_unique<DesktopEntryIndex>();
    return *m_entries;
}

X11Connection *LinuxWorkspace::windowList() const
{
    // The connection is tried once. The flag below is set even after a failure or in a session
    // other than X11, so later calls return null without another attempt.
    if (!m_windowListOpened && m_session == DisplaySession::x11)
        m_windows = X11Connection::open();
    m_windowListOpened = true;
    return m_windows.get();
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const
{
    return m_front;
}

QList<RunningApplication> LinuxWorkspace::runningApplications(const QString &bundleId) const
{
    QList<RunningApplication> running;
    X11Connection *windows = windowList();
    // Null also covers an X11 session whose display could not be opened, which is then answered
    // from the processes too.
    if (!windows) {
        // No window list to read (a Wayland session): the processes tell.
        for (const qint64 pid : mainProcessesOf(bundleId, entries()))
            running.append(RunningApplication{bundleId, pid});
        return running;
    }
    // A connection that broke after it was opened gives an empty list; the process search above is
    // not used as a replacement.
    if (windows->hasFailed())
        return running;
    QSet<qint64> pids;
    for (const xcb_window_t window : windows->clientWindows()) {
        const std::optional<WindowFacts> facts = windows->windowFacts(window);
        // Windows without a process id cannot be told apart as instances and are skipped. A
        // process already listed is skipped too, so an application with three windows in one
        // process appears once.
        if (!facts || !facts->pid || pids.contains(*facts->pid))
            continue;
        const RunningApplication application = applicationOfWindow(*facts, entries());
        // The pid is a property the client wrote on its window, so the process is checked before
        // it is listed.
        if (application.bundleId == bundleId && isProcessAlive(application.pid)) {
            pids.insert(application.pid);
            running.append(application);
        }
    }
    return running;
}

// An application without an id counts as terminated, whatever its process does.
bool LinuxWorkspace::hasTerminated(const RunningApplication &application) const
{
    // The process is asked, not the window list: an instance is its process, which keeps its
    // id until it ends, and the kernel answers without a round trip to the X server or a read
    // of every window's facts. A window that closes changes the frontmost application anyway.
    return !application.bundleId || !isProcessAlive(application.pid);
}

std::optional<QString> LinuxWorkspace::applicationLocation(const QString &bundleId) const
{
    // The id becomes part of a file name below, so an implausible one is refused before the disk
    // is searched.
    if (!isPlausibleId(bundleId))
        return std::nullopt;
    return locateDesktopEntry(bundleId + QStringLiteral(".desktop"));
}

void LinuxWorkspace::launchInBackground(const QString &location,
                                        std::function<void(std::optional<QString> error)> done)
{
    // Stays empty on success; done receives it as it stands, so no value means the launch worked.
    std::optional<QString> failure;
    if (const GObjectPtr<GDesktopAppInfo> info = entryAt(location); !info) {
        failure = QStringLiteral("%1 is not an application's desktop entry").arg(location);
    } else {
        // The context carries the id with timestamp 0; openApplication() passes none and so makes
        // an ordinary launch.
        const GObjectPtr<GAppLaunchContext> context = newBackgroundLaunchContext();
        GError *error = nullptr;
        // GIO runs the entry's Exec line as an argument vector, or activates the
        // application over D-Bus; no shell is involved.
        if (!g_app_info_launch(G_APP_INFO(info.get()), nullptr, context.get(), &error)) {
            // GError messages are UTF-8, and the fallback text keeps the failure non-empty when
            // GIO gives no error.
            failure = QString::fromUtf8(error ? error->message : "the launch failed");
            g_clear_error(&error);
        }
    }
    if (failure)
        qCWarning(lcWorkspace, "Could not launch %s: %s", qPrintable(location),
                  qPrintable(*failure));
    // The callback runs from the event loop, never inside this call, on success and failure alike.
    // With this object as context, it is dropped if the workspace is destroyed first.
    QTimer::singleShot(0, this, [done = std::move(done), failure] { done(failure); });
}

bool LinuxWorkspace::openApplication(const QString &location)
{
    const GObjectPtr<GDesktopAppInfo> info = entryAt(location);
    // An unreadable entry returns false without a log line; a launch GIO refuses is logged below.
    if (!info)
        return false;
    GError *error = nullptr;
    // As in the background launch, GIO runs the Exec line as an argument vector or
    // activates the application over D-Bus; no shell is involved.
    const bool started = g_app_info_launch(G_APP_INFO(info.get()), nullptr, nullptr, &error);
    if (!started) {
        qCWarning(lcWorkspace, "Could not open %s: %s", qPrintable(location),
                  error ? error->message : "the launch failed");
        g_clear_error(&error);
    }
    return started;
}

// The result is either a theme icon name or the path of an existing image file, so callers must
// handle both forms.
QString LinuxWorkspace::iconName(const QString &location) const
{
    const GObjectPtr<GDesktopAppInfo> info = entryAt(location);
    if (!info)
        return fallbackIcon;
    GIcon *icon = g_app_info_get_icon(G_APP_INFO(info.get()));
    if (icon && G_IS_THEMED_ICON(icon)) {
        const gchar *const *names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        // A themed icon lists its names in order of preference, and the first is taken.
        if (names && names[0] && *names[0])
            return QString::fromUtf8(names[0]);
    } else if (icon && G_IS_FILE_ICON(icon)) {
        // The path is null for an icon that is not a local file, and the fallback then applies; a
        // path whose file is missing ends there too.
        if (const GCharPtr path(g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)))); path) {
            const QString file = QFile::decodeName(path.get());
            if (QFileInfo(file).isFile())
                return file;
        }
    }
    return fallbackIcon;
}

bool LinuxWorkspace::openLink(const QUrl &link)
{
    // QUrl accepts relative references such as "foo/bar" as valid, so the scheme is checked
    // separately; GIO needs it to find a handler.
    if (!link.isValid() || link.scheme().isEmpty())
        return false;
    GError *error = nullptr;
    const bool opened =
        g_app_info_launch_default_for_uri(link.toEncoded().constData(), nullptr, &error);
    if (!opened) {
        qCWarning(lcWorkspace, "No application opened %s: %s", link.toEncoded().constData(),
                  error ? error->message : "no handler");
        g_clear_error(&error);
    }
    return opened;
}

std::optional<ApplicationInfo> LinuxWorkspace::readApplication(const QString &location) const
{
    const GObjectPtr<GDesktopAppInfo> info = entryAt(location);
    if (!info)
        return std::nullopt;
    ApplicationInfo application;
    // The id is derived from where the file lies, so an entry below an applications directory gets
    // its folder names as a prefix.
    application.bundleId = idOfLocation(location);
    if (const char *name = g_app_info_get_name(G_APP_INFO(info.get())); name && *name)
        application.name = QString::fromUtf8(name);
    // An entry's own Version key is the version of the entry format, not of the program.
    const GCharPtr version(g_desktop_app_info_get_string(info.get(), "X-AppImage-Version"));
    // An empty value counts as absent, which leaves the version unset for the AppStream search
    // that follows.
    if (version && *version)
        application.version = QString::fromUtf8(version.get());
    // AppStream files are opened and parsed when the entry named no version; if they name none
    // either, the version stays unset.
    if (!application.version)
        application.version = appStreamVersion(application.bundleId, location);
    return application;
}

ApplicationInfo LinuxWorkspace::ownApplication() const
{
    ApplicationInfo own;
    own.bundleId = QString::fromUtf8(BuildConfig::appId);
    own.name = ownName;
    // The name starts as the built-in one and is replaced when an installed entry supplies its
    // own. Running without an installed entry therefore still gives a complete answer.
    if (const std::optional<QString> location = applicationLocation(own.bundleId))
        if (const std::optional<ApplicationInfo> installed = readApplication(*location))
            own.name = installed->name.value_or(ownName);
    // The id and version come from the build, so an installed entry affects the name alone.
    own.version = QString::fromUtf8(BuildConfig::version);
    return own;
}
