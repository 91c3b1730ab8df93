// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/X11ActiveWindowTracker.h"

#include "platform/linux/common/X11Connection.h"
#include "platform/linux/common/XcbPtr.h"
#include "platform/linux/desktop/WorkspaceLog.h"

#include <QSocketNotifier>

X11ActiveWindowTracker::X11ActiveWindowTracker(const DesktopEntryIndex &entries,
                                               const QByteArray &displayName, QObject *parent)
    : FrontmostApplicationSource(parent), m_reporter(entries),
      m_x11(X11Connection::open(displayName))
{
    if (!m_x11) {
        qCWarning(lcWorkspace, "Cannot connect to the X display %s; no frontmost application",
                  displayName.isEmpty() ? qgetenv("DISPLAY").constData() : displayName.constData());
        return;
    }
    connect(&m_reporter, &FrontmostApplicationReporter::frontmostApplicationChanged, this,
            &FrontmostApplicationSource::frontmostApplicationChanged);

    // Watch first, then read: a change between the two is not lost.
    m_x11->watchRootProperties();
    const std::optional<xcb_window_t> window = m_x11->activeWindow();
    m_reporter.start(window ? m_x11->windowFacts(*window) : std::nullopt);

    m_notifier = new QSocketNotifier(m_x11->fileDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ActiveWindowTracker::readEvents);
    // The reads above may have queued events that the socket no longer announces.
    QMetaObject::invokeMethod(this, &X11ActiveWindowTracker::readEvents, Qt::QueuedConnection);
}

X11ActiveWindowTracker::~X11ActiveWindowTracker() = default;

std::optional<RunningApplication> X11ActiveWindowTracker::frontmostApplication() const
{
    return m_reporter.frontmostApplication();
}

bool X11ActiveWindowTracker::isConnected() const
{
    return m_x11 && !m_x11->hasFailed();
}

void X11ActiveWindowTracker::readEvents()
{
    if (!m_notifier || !m_notifier->isEnabled())
        return;
    for (;;) {
        // Only the newest value counts: a burst of changes costs one read.
        bool activeChanged = false;
        while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(m_x11->raw())}) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *property =
                    reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
                activeChanged |= property->window == m_x11->root() &&
                                 property->atom == m_x11->activeWindowAtom();
            }
        }
        if (!activeChanged)
            break;
        // Reading queues whatever the server sent meanwhile; the next pass takes it.
        readActiveWindow();
    }
    if (m_x11->hasFailed())
        connectionLost();
}

void X11ActiveWindowTracker::readActiveWindow()
{
    const std::optional<xcb_window_t> window = m_x11->activeWindow();
    const std::optional<WindowFacts> facts = window ? m_x11->windowFacts(*window) : std::nullopt;
    // No window, or one that is already gone: the window manager's next word decides.
    if (facts)
        m_reporter.windowFocused(*facts);
    else
        m_reporter.noWindowFocused();
}

void X11ActiveWindowTracker::connectionLost()
{
    qCWarning(lcWorkspace, "Lost the connection to the X server; no frontmost application");
    m_notifier->setEnabled(false);
    m_reporter.sourceLost();
}
