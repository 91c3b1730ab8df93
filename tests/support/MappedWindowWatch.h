// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <functional>
#include <QByteArray>
#include <QElapsedTimer>
#include <xcb/xcb.h>

// Sees top-level windows mapped on the private X server, as a window manager does, on a
// connection of its own: how the tests and the start-up bench know the real program's window
// is on screen.
class MappedWindowWatch {
public:
    MappedWindowWatch() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MappedWindowWatch() { xcb_disconnect(m_connection); }
    MappedWindowWatch(const MappedWindowWatch &) = delete;
    MappedWindowWatch &operator=(const MappedWindowWatch &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }

    // The next window titled so to be mapped, or XCB_WINDOW_NONE when none is within the
    // time. Between looks at the server's events runs `meanwhile`: the caller's event loop
    // where it must keep answering, or a short sleep.
    xcb_window_t waitForMapped(const QByteArray &title, int timeoutMs,
                               const std::function<void()> &meanwhile) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                xcb_window_t window = XCB_WINDOW_NONE;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                std::free(event);
                if (window != XCB_WINDOW_NONE && windowName(window) == title)
                    return window;
            }
            meanwhile();
        }
        return XCB_WINDOW_NONE;
    }

private:
    QByteArray windowName(xcb_window_t window) const
    {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr);
        QByteArray name;
        if (reply)
            name = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
        std::free(reply);
        return name;
    }

    xcb_connection_t *m_connection;
};
