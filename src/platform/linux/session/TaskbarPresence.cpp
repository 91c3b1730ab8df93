// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/TaskbarPresence.h"

#include <algorithm>
#include <iterator>
#include <QGuiApplication>
#include <QWindow>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace {

// The window manager's requests go to the first screen's root.
constexpr int firstScreen = 0;

// A window that is not mapped yet carries the state in its own property, which the window
// manager reads when it maps it; the property keeps the states Qt set itself.
void writeStateProperty(xcb_ewmh_connection_t &ewmh, xcb_window_t window, bool listed)
{
    const xcb_atom_t skip = ewmh._NET_WM_STATE_SKIP_TASKBAR;
    std::vector<xcb_atom_t> states;
    xcb_ewmh_get_atoms_reply_t current;
    if (xcb_ewmh_get_wm_state_reply(&ewmh, xcb_ewmh_get_wm_state(&ewmh, window), &current,
                                    nullptr)) {
        std::copy_if(current.atoms, current.atoms + current.atoms_len, std::back_inserter(states),
                     [skip](xcb_atom_t state) { return state != skip; });
        xcb_ewmh_get_atoms_reply_wipe(&current);
    }
    if (!listed)
        states.push_back(skip);
    xcb_ewmh_set_wm_state(&ewmh, window, uint32_t(states.size()), states.data());
}

// A mapped window's state belongs to the window manager and is changed by asking it.
void askWindowManager(xcb_ewmh_connection_t &ewmh, xcb_window_t window, bool listed)
{
    xcb_ewmh_request_change_wm_state(
        &ewmh, firstScreen, window, listed ? XCB_EWMH_WM_STATE_REMOVE : XCB_EWMH_WM_STATE_ADD,
        ewmh._NET_WM_STATE_SKIP_TASKBAR, XCB_ATOM_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
}

// Interning the EWMH atoms asks the server for dozens of names; they stay the same for the
// connection's life, and the program sets its windows' presence several times while it starts.
xcb_ewmh_connection_t *ewmhAtoms(xcb_connection_t *connection)
{
    static xcb_ewmh_connection_t ewmh{};
    static xcb_connection_t *interned = nullptr;
    if (interned == connection)
        return &ewmh;
    if (interned)
        xcb_ewmh_connection_wipe(&ewmh);
    interned = nullptr;
    ewmh = {};
    // Collecting the replies frees the cookies, and on failure what the EWMH side held.
    xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(connection, &ewmh);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&ewmh, cookies, nullptr))
        return nullptr;
    interned = connection;
    return &ewmh;
}

} // namespace

void setTaskbarPresence(QWindow &window, bool listed)
{
    // A window is listed until it is kept out: while this never kept it out there is nothing to
    // undo, and the start saves the EWMH atoms and a round trip.
    static const char *const keptOut = "hushtoneKeptOutOfTaskbar";
    if (listed && !window.property(keptOut).toBool())
        return;
    window.setProperty(keptOut, !listed);
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The interface exists whatever the platform; only the xcb platform has a connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());
    xcb_ewmh_connection_t *ewmh = ewmhAtoms(connection);
    if (!ewmh)
        return;
    writeStateProperty(*ewmh, id, listed);
    askWindowManager(*ewmh, id, listed);
    xcb_flush(connection);
}
