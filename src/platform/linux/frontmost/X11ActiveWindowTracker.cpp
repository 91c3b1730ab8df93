#include "platform/linux/frontmost/X11ActiveWindowTracker.h"

#include "platform/linux/common/X11Connection.h"
#include "platform/linux/desktop/WorkspaceLog.h"

#include <cstdlib>
#include <QSocketNotifier>

X11ActiveWindowTracker::X11ActiveWindowTracker(const DesktopEntryIndex &index,
                                               const QByteArray &displayName, QObject *parent)
    : FrontmostApplicationSource(parent), reporter(index), x11(X11Connection::open(displayName))
{
    if (!x11) {
        qCWarning(lcWorkspace, "Cannot connect to the X display %s; no frontmost application",
                  displayName.isEmpty() ? qgetenv("DISPLAY").constData() : displayName.constData());
        return;
    }
    connect(&reporter, &FrontmostApplicationReporter::frontmostApplicationChanged, this,
            &FrontmostApplicationSource::frontmostApplicationChanged);

    // Watch first, then read: a change between the two is not lost.
    x11->watchRootProperties();
    const std::optional<xcb_window_t> window = x11->activeWindow();
    reporter.start(window ? x11->windowFacts(*window) : std::nullopt);

    notifier = new QSocketNotifier(x11->fileDescriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11ActiveWindowTracker::readEvents);
    // The reads above may have queued events that the socket no longer announces.
    QMetaObject::invokeMethod(this, &X11ActiveWindowTracker::readEvents, Qt::QueuedConnection);
}

X11ActiveWindowTracker::~X11ActiveWindowTracker() = default;

std::optional<RunningApplication> X11ActiveWindowTracker::frontmostApplication() const
{
    return reporter.frontmostApplication();
}

bool X11ActiveWindowTracker::isConnected() const
{
    return x11 && !x11->hasFailed();
}

void X11ActiveWindowTracker::readEvents()
{
    if (!notifier || !notifier->isEnabled())
        return;
    for (;;) {
        // Only the newest value counts: a burst of changes costs one read.
        bool activeChanged = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(x11->raw())) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
                activeChanged |=
                    property->window == x11->root() && property->atom == x11->activeWindowAtom();
            }
            std::free(event);
        }
        if (!activeChanged)
            break;
        // Reading queues whatever the server sent meanwhile; the next pass takes it.
        readActiveWindow();
    }
    if (x11->hasFailed())
        connectionLost();
}

void X11ActiveWindowTracker::readActiveWindow()
{
    const std::optional<xcb_window_t> window = x11->activeWindow();
    const std::optional<WindowFacts> facts = window ? x11->windowFacts(*window) : std::nullopt;
    // No window, or one that is already gone: the window manager's next word decides.
    if (facts)
        reporter.windowFocused(*facts);
    else
        reporter.noWindowFocused();
}

void X11ActiveWindowTracker::connectionLost()
{
    qCWarning(lcWorkspace, "Lost the connection to the X server; no frontmost application");
    notifier->setEnabled(false);
    reporter.sourceLost();
}
