// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/WlrForeignToplevelSource.h"

#include "platform/linux/common/PollUntil.h"
#include "platform/linux/desktop/WorkspaceLog.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <QSocketNotifier>
#include <wayland-client.h>

namespace {

// The newest version whose events this source has handlers for.
constexpr std::uint32_t highestManagerVersion = 3;

using Clock = std::chrono::steady_clock;

// Dispatches what is queued until the connection may be read; false when it has failed.
bool prepareRead(wl_display *display)
{
    // Preparing fails while events are still queued, so they are dispatched first. After success
    // the caller must either read or cancel, or other readers of this display would wait for it.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

void syncDone(void *data, wl_callback *callback, std::uint32_t)
{
    *static_cast<bool *>(data) = true;
    // The callback is spent once it has fired. roundtripWithin() relies on this and destroys it
    // only when no answer came.
    wl_callback_destroy(callback);
}

const wl_callback_listener syncListener = {syncDone};

// The protocol names the window's app id and nothing else about its application.
WindowFacts factsOf(const QString &appId)
{
    WindowFacts facts;
    facts.shellAppId = appId;
    // The app id also goes in as a window class, so an id such as "Foo" that names no installed
    // entry can still match one by its StartupWMClass or name. With no pid here, process lookups
    // are skipped.
    facts.wmClass = appId;
    return facts;
}

} // namespace

// The C callbacks of the Wayland objects, each handing over to the source's own members.
struct WlrForeignToplevelSource::Listeners {
    static void global(void *data, wl_registry *, std::uint32_t name, const char *interface,
                       std::uint32_t version)
    {
        // The registry announces every global the compositor has, so the others are passed over by
        // name.
        if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0)
            static_cast<WlrForeignToplevelSource *>(data)->managerOffered(name, version);
    }
    // Does nothing, but the slot must be filled: libwayland aborts when an event arrives for a
    // null handler. The same holds for the other empty handlers.
    static void globalRemove(void *, wl_registry *, std::uint32_t) {}

    static void toplevel(void *data, zwlr_foreign_toplevel_manager_v1 *,
                         zwlr_foreign_toplevel_handle_v1 *handle)
    {
        static_cast<WlrForeignToplevelSource *>(data)->toplevelAnnounced(handle);
    }
    static void finished(void *data, zwlr_foreign_toplevel_manager_v1 *)
    {
        static_cast<WlrForeignToplevelSource *>(data)->managerFinished();
    }

    // The handle's listener data is the Toplevel itself, not the source as for the registry and
    // the manager.
    static Toplevel &of(void *data) { return *static_cast<Toplevel *>(data); }
    static void title(void *, zwlr_foreign_toplevel_handle_v1 *, const char *) {}
    static void appId(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *id)
    {
        // Only noted here; it takes effect with the next "done".
        of(data).pendingAppId = QString::fromUtf8(id);
    }
    static void outputEnter(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
    static void outputLeave(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
    static void state(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *states)
    {
        // The array's size is in bytes: 8 bytes hold two states. Each event carries the complete
        // set, so a missing "activated" means that the window is not active.
        const auto *begin = static_cast<const std::uint32_t *>(states->data);
        const auto *end = begin + states->size / sizeof(std::uint32_t);
        of(data).pendingActivated =
            std::find(begin, end, std::uint32_t(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)) !=
            end;
    }
    static void done(void *data, zwlr_foreign_toplevel_handle_v1 *)
    {
        Toplevel &toplevel = of(data);
        toplevel.source->toplevelDone(toplevel);
    }
    static void closed(void *data, zwlr_foreign_toplevel_handle_v1 *)
    {
        Toplevel &toplevel = of(data);
        // This call frees the Toplevel, so nothing may use the reference afterwards.
        toplevel.source->toplevelClosed(toplevel);
    }
    static void parent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *)
    {}

    static constexpr wl_registry_listener registry = {global, globalRemove};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener manager = {toplevel, finished};
    // Filled by position, so the order must stay that of the protocol's events.
    static constexpr zwlr_foreign_toplevel_handle_v1_listener handle = {
        title, appId, outputEnter, outputLeave, state, done, closed, parent};
};

std::unique_ptr<FrontmostApplicationSource>
WlrForeignToplevelSource::create(const DesktopEntryIndex &entries, const QByteArray &displayName)
{
    // With a null name libwayland picks the display from the environment itself.
    wl_display *display =
        wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display) {
        qCDebug(lcWorkspace, "No Wayland compositor to ask for the foreign-toplevel list");
        return nullptr;
    }
    // From here the source owns the connection, so a failed bind below closes it through the
    // destructor.
    std::unique_ptr<WlrForeignToplevelSource> source(
        new WlrForeignToplevelSource(entries, display));
    if (!source->bindManager())
        return nullptr;
    source->startWatching();
    return source;
}

WlrForeignToplevelSource::WlrForeignToplevelSource(const DesktopEntryIndex &entries,
                                                   wl_display *display)
    : m_reporter(entries), m_display(display)
{
    connect(&m_reporter, &FrontmostApplicationReporter::frontmostApplicationChanged, this,
            &FrontmostApplicationSource::frontmostApplicationChanged);
}

WlrForeignToplevelSource::~WlrForeignToplevelSource()
{
    // The notifiers watch the connection's socket: they go before it closes.
    m_readNotifier.reset();
    m_writeNotifier.reset();
    // Protocol objects go before the connection they belong to, since destroying them still uses
    // it.
    for (const std::unique_ptr<Toplevel> &toplevel : m_toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    // Null when the bind was never reached or the compositor has already ended the list.
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

std::optional<RunningApplication> WlrForeignToplevelSource::frontmostApplication() const
{
    return m_reporter.frontmostApplication();
}

bool WlrForeignToplevelSource::bindManager()
{
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Listeners::registry, this);
    // The first round trip brings in the globals, and with them managerOffered(); only then is it
    // known whether there is anything to bind.
    if (!roundtripWithin(handshakeTimeout))
        return false;
    if (!m_managerName) {
        qCDebug(lcWorkspace, "The Wayland compositor offers no foreign-toplevel list");
        return false;
    }
    // Binds the lower of both versions: an offer of 5 gives 3, an offer of 1 gives 1. Asking for
    // more than was offered is a protocol error.
    m_manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        wl_registry_bind(m_registry, m_managerName, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(m_managerVersion, highestManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &Listeners::manager, this);
    // The compositor lists the open windows, each with its state, right after the bind.
    return roundtripWithin(handshakeTimeout) && m_manager;
}

// A round trip with a time limit, which wl_display_roundtrip() does not have. The compositor
// handles requests in order, so once the sync is answered, the events caused by earlier requests
// have been dispatched too.
bool WlrForeignToplevelSource::roundtripWithin(std::chrono::milliseconds limit)
{
    // One deadline covers all the waits below, so a trickle of unrelated events cannot extend the
    // limit.
    const Clock::time_point deadline = Clock::now() + limit;
    const int fd = wl_display_get_fd(m_display);
    bool answered = false;
    wl_callback *callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &syncListener, &answered);
    bool failed = false;
    while (!answered && !failed) {
        if (!prepareRead(m_display))
            break;
        // EAGAIN means that the socket's send buffer is full; the rest of the requests must go out
        // before an answer can be expected.
        while (wl_display_flush(m_display) < 0 && errno == EAGAIN && !failed)
            failed = !pollUntil(fd, POLLOUT, deadline);
        if (failed || !pollUntil(fd, POLLIN, deadline)) {
            // Gives back the read that prepareRead() announced, as nothing will be read now.
            wl_display_cancel_read(m_display);
            failed = true;
            break;
        }
        // Reading only queues the events; dispatching runs the handlers, syncDone() among them.
        failed =
            wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0;
    }
    if (!answered) {
        // Its answer must not reach the flag on this stack frame later.
        wl_callback_destroy(callback);
        if (wl_display_get_error(m_display) != 0)
            qCWarning(lcWorkspace, "The Wayland compositor closed the connection: %s",
                      std::strerror(wl_display_get_error(m_display)));
        else
            qCWarning(lcWorkspace, "The Wayland compositor did not answer within %lld ms",
                      static_cast<long long>(limit.count()));
    }
    return answered;
}

void WlrForeignToplevelSource::startWatching()
{
    m_watching = true;
    // Windows listed during the handshake have set m_focused without a report, so the reporter
    // gets the outcome here as its starting point.
    m_reporter.start(m_focused ? std::optional(factsOf(m_focused->appId)) : std::nullopt);

    const int fd = wl_display_get_fd(m_display);
    m_readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this,
            &WlrForeignToplevelSource::readEvents);
    m_writeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    // A socket is writable nearly all the time, so this notifier would fire without pause. flush()
    // turns it on only while output is held back.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this,
            &WlrForeignToplevelSource::flush);
}

void WlrForeignToplevelSource::managerOffered(std::uint32_t name, std::uint32_t version)
{
    m_managerName = name;
    m_managerVersion = version;
}

void WlrForeignToplevelSource::toplevelAnnounced(zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->source = this;
    toplevel->handle = handle;
    // The listener keeps a raw pointer to the Toplevel. It stays valid when the vector grows,
    // because the vector moves only the owning pointers.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &Listeners::handle, toplevel.get());
    m_toplevels.push_back(std::move(toplevel));
}

void WlrForeignToplevelSource::toplevelDone(Toplevel &toplevel)
{
    // Compared before the pending values are taken over, as the difference is gone afterwards.
    const bool appIdChanged = toplevel.appId != toplevel.pendingAppId;
    toplevel.appId = toplevel.pendingAppId;
    toplevel.activated = toplevel.pendingActivated;
    if (toplevel.activated) {
        // A "done" that changes neither the focus nor the app id, such as one for a new title,
        // reports nothing. An active window that changes its app id is reported again.
        if (m_focused != &toplevel || appIdChanged) {
            m_focused = &toplevel;
            // When focus moves from A to B and B's "done" comes first, B is reported here; A's
            // later "done" finds that A is no longer m_focused and changes nothing.
            reportFocused();
        }
    } else if (m_focused == &toplevel) {
        focusLeft();
    }
}

void WlrForeignToplevelSource::toplevelClosed(Toplevel &toplevel)
{
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    // Remembered now, because the Toplevel no longer exists after the erase below.
    const bool wasFocused = m_focused == &toplevel;
    if (wasFocused)
        m_focused = nullptr;
    std::erase_if(m_toplevels, [&toplevel](const std::unique_ptr<Toplevel> &entry) {
        return entry.get() == &toplevel;
    });
    // Comes after the erase, so the search for a successor cannot find the closed window, whose
    // activated flag may still be set.
    if (wasFocused)
        focusLeft();
}

void WlrForeignToplevelSource::focusLeft()
{
    // A compositor may mark the next window activated before it clears the previous one.
    const auto next =
        std::find_if(m_toplevels.begin(), m_toplevels.end(),
                     [](const std::unique_ptr<Toplevel> &toplevel) { return toplevel->activated; });
    // Looks only at states confirmed by a "done". If A is cleared before B is marked, no window is
    // focused for a moment, until B's "done" arrives.
    m_focused = next == m_toplevels.end() ? nullptr : next->get();
    if (m_focused)
        reportFocused();
    else if (m_watching)
        m_reporter.noWindowFocused();
}

void WlrForeignToplevelSource::reportFocused()
{
    // Before startWatching() the reporter has not been started, so changes are only kept in
    // m_focused.
    if (m_watching)
        m_reporter.windowFocused(factsOf(m_focused->appId));
}

void WlrForeignToplevelSource::managerFinished()
{
    zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    // Keeps the destructor from destroying it twice, and makes bindManager() fail if this happens
    // during the handshake.
    m_manager = nullptr;
    // While the source starts, a missing manager only means that there is no source.
    if (m_watching)
        sourceLost("The Wayland compositor ended its foreign-toplevel list");
}

void WlrForeignToplevelSource::readEvents()
{
    // An activation may still be delivered after the loss.
    if (m_lost)
        return;
    if (!prepareRead(m_display))
        return sourceLost("Lost the connection to the Wayland compositor");
    // The notifier announced data, so the read takes what is there and does not wait.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
        return sourceLost("Lost the connection to the Wayland compositor");
    // Handlers may have queued requests, such as the destruction of a closed window's handle; they
    // are sent now and not left until the next event.
    flush();
}

void WlrForeignToplevelSource::flush()
{
    if (m_lost)
        return;
    if (wl_display_flush(m_display) >= 0) {
        // Everything is out, so there is no more need to be woken for writing.
        m_writeNotifier->setEnabled(false);
        return;
    }
    // The unsent rest stays in libwayland's buffer, and the notifier calls flush() again once the
    // socket has room.
    if (errno == EAGAIN)
        m_writeNotifier->setEnabled(true);
    else
        sourceLost("Lost the connection to the Wayland compositor");
}

void WlrForeignToplevelSource::sourceLost(const char *reason)
{
    // The loss is logged and reported once, even when the list ends during a dispatch that then
    // fails as well.
    if (m_lost)
        return;
    m_lost = true;
    qCWarning(lcWorkspace, "%s; no frontmost application", reason);
    // The notifiers are switched off and not deleted, since this may run inside one's own
    // activated signal.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_focused = nullptr;
    m_reporter.sourceLost();
}
