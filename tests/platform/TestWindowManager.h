// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/XcbRoundTrips.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <xcb/xcb.h>

// What a test window claims about itself.
struct TestWindowClaims {
    // An empty text means that the window does not have the property at all, since setText() skips
    // it.
    QByteArray gtkApplicationId = {};
    QByteArray kdeDesktopFile = {};
    QByteArray wmInstance = {};
    QByteArray wmClass = {};
    // Without a value the window has no _NET_WM_PID; zero counts as a value and is written.
    std::optional<qint64> pid = {};
    QByteArray clientMachine = {};
};

// Plays the window manager on the test's X server: creates client windows with the
// properties real toolkits set, and writes the root properties a window manager keeps.
class TestWindowManager {
public:
    // A null display name makes xcb use the DISPLAY environment variable.
    TestWindowManager() : m_connection(xcb_connect(nullptr, nullptr))
    {
        // xcb_connect() does not return null on failure but a connection in an error state, so
        // that state is what must be checked.
        if (xcb_connection_has_error(m_connection))
            qFatal("cannot connect to the test's X server");
        // Takes the root of the first screen; windows and root properties all go there.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        m_clientList = atom("_NET_CLIENT_LIST");
        m_wmPid = atom("_NET_WM_PID");
        m_gtkApplicationId = atom("_GTK_APPLICATION_ID");
        m_kdeDesktopFile = atom("_KDE_NET_WM_DESKTOP_FILE");
        m_utf8String = atom("UTF8_STRING");
    }
    ~TestWindowManager() { xcb_disconnect(m_connection); }
    // The object owns its connection, and a copy would disconnect it a second time.
    TestWindowManager(const TestWindowManager &) = delete;
    TestWindowManager &operator=(const TestWindowManager &) = delete;

    xcb_window_t createWindow(const TestWindowClaims &claims)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        setText(window, m_gtkApplicationId, m_utf8String, claims.gtkApplicationId);
        setText(window, m_kdeDesktopFile, m_utf8String, claims.kdeDesktopFile);
        // WM_CLASS holds two strings, instance then class, each ended by a zero byte: "navigator"
        // and "Firefox" make 18 bytes. If only one is claimed, the other is written as an empty
        // string with its terminator, so the class stays in second place.
        if (!claims.wmInstance.isEmpty() || !claims.wmClass.isEmpty())
            setText(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                    claims.wmInstance + '\0' + claims.wmClass + '\0');
        setText(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, claims.clientMachine);
        if (claims.pid) {
            // A property of format 32 is read from 32-bit items, so the 64-bit claim is narrowed
            // first; passing its address directly would depend on byte order.
            const auto pid = static_cast<uint32_t>(*claims.pid);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_wmPid,
                                XCB_ATOM_CARDINAL, 32, 1, &pid);
        }
        // Mapped after the properties are set, so that whoever reacts to the window appearing
        // finds them in place.
        xcb_map_window(m_connection, window);
        sync();
        return window;
    }

    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        sync();
    }

    // Writes each value in turn in one burst, as a window manager does when it clears
    // the active window before naming the next.
    void activate(const QList<xcb_window_t> &windows)
    {
        // Each value gets a request of its own, and the round trip waits until after the loop. For
        // {XCB_NONE, window} the property changes twice and ends as window; an empty list changes
        // nothing.
        for (const xcb_window_t window : windows)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_activeWindow,
                                XCB_ATOM_WINDOW, 32, 1, &window);
        sync();
    }

    void setClientList(const QList<xcb_window_t> &windows)
    {
        // Replaces the whole list. An empty one leaves the property in place with no items, unlike
        // removeRootProperties(), which takes it away.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_clientList,
                            XCB_ATOM_WINDOW, 32, static_cast<uint32_t>(windows.size()),
                            windows.constData());
        sync();
    }

    void removeRootProperties()
    {
        xcb_delete_property(m_connection, m_root, m_activeWindow);
        xcb_delete_property(m_connection, m_root, m_clientList);
        sync();
    }

private:
    xcb_atom_t atom(const char *name) const { return internAtom(m_connection, name); }

    void setText(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray &value)
    {
        // Leaves the property absent rather than present and empty, which a reader could tell
        // apart.
        if (value.isEmpty())
            return;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            static_cast<uint32_t>(value.size()), value.constData());
    }

    // xcb queues requests on the client's side; the public methods end with this so that their
    // changes do not linger in the queue.
    void sync() const { roundTrip(m_connection); }

    xcb_connection_t *m_connection;
    // The root and the atoms belong to the server connected to, so they stay XCB_NONE until the
    // constructor has a connection to ask.
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_activeWindow = XCB_NONE;
    xcb_atom_t m_clientList = XCB_NONE;
    xcb_atom_t m_wmPid = XCB_NONE;
    xcb_atom_t m_gtkApplicationId = XCB_NONE;
    xcb_atom_t m_kdeDesktopFile = XCB_NONE;
    xcb_atom_t m_utf8String = XCB_NONE;
};
