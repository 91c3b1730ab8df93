// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/WindowFacts.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QList>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

// One connection to the X server with the atoms the workspace reads; the window manager's
// properties are read through libxcb-ewmh. Every read is one round trip, so the answers are
// the server's current ones.
class X11Connection {
public:
    // Connects to the named display ($DISPLAY when empty); none when that fails.
    static std::unique_ptr<X11Connection> open(const QByteArray &displayName = {});
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    xcb_connection_t *raw() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t activeWindowAtom() const { return m_ewmh._NET_ACTIVE_WINDOW; }
    int fileDescriptor() const;
    bool hasFailed() const;

    // Asks the server for the root window's property changes as events.
    void watchRootProperties();
    // The root's _NET_ACTIVE_WINDOW: none when the window manager sets none, XCB_NONE
    // while it names no window.
    std::optional<xcb_window_t> activeWindow() const;
    // The root's _NET_CLIENT_LIST, the managed top-level windows.
    QList<xcb_window_t> clientWindows() const;
    // The window's facts, or none when the window no longer exists.
    std::optional<WindowFacts> windowFacts(xcb_window_t window) const;

private:
    // The toolkits' own window properties, which EWMH does not name.
    struct ToolkitAtoms {
        xcb_atom_t gtkApplicationId = XCB_NONE;
        xcb_atom_t kdeDesktopFile = XCB_NONE;
    };

    // Takes over the connection and the EWMH atoms (wiped with the connection).
    X11Connection(xcb_connection_t *connection, const xcb_ewmh_connection_t &ewmh, int screen,
                  const ToolkitAtoms &atoms);

    xcb_connection_t *m_connection;
    // libxcb-ewmh takes it by a non-const pointer even for reads, which do not change it.
    mutable xcb_ewmh_connection_t m_ewmh;
    int m_screen;
    xcb_window_t m_root;
    ToolkitAtoms m_atoms;
    QByteArray m_hostName;
};
