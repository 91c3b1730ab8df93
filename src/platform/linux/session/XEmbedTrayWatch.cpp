// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/XEmbedTrayWatch.h"

#include "platform/linux/common/XcbPtr.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <xcb/xcb.h>

namespace {
uint32_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr));
    return reply ? reply->atom : XCB_NONE;
}
} // namespace

XEmbedTrayWatch::XEmbedTrayWatch(QObject *parent) : QObject(parent)
{
    // Qt docks tray icons over XEmbed only when its own windows are on X11.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    m_root = screens.data->root;
    m_selection = internAtom(m_connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
    m_manager = internAtom(m_connection, "MANAGER");
    // A new tray manager announces itself to the root window's structure listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XEmbedTrayWatch::readEvents);
    lookUpOwner();
}

XEmbedTrayWatch::~XEmbedTrayWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void XEmbedTrayWatch::lookUpOwner()
{
    const bool before = isAvailable();
    const XcbPtr<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
    m_owner = reply ? reply->owner : XCB_NONE;
    if (m_owner != XCB_NONE) {
        // Its window's destruction is how a tray manager that ends is seen.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(m_connection);
    if (isAvailable() != before)
        Q_EMIT availabilityChanged(isAvailable());
}

void XEmbedTrayWatch::readEvents()
{
    bool recheck = false;
    while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
        const XcbPtr<xcb_generic_event_t> event(raw);
        switch (event->response_type & ~0x80) {
        case XCB_CLIENT_MESSAGE: {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(raw);
            recheck =
                recheck || (message->type == m_manager && message->data.data32[1] == m_selection);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            recheck =
                recheck || reinterpret_cast<xcb_destroy_notify_event_t *>(raw)->window == m_owner;
            break;
        default:
            break;
        }
    }
    if (xcb_connection_has_error(m_connection)) {
        // The X server went away; the program's own display connection ends it soon.
        m_notifier->setEnabled(false);
        if (m_owner != XCB_NONE) {
            m_owner = XCB_NONE;
            Q_EMIT availabilityChanged(false);
        }
        return;
    }
    if (recheck)
        lookUpOwner();
}
