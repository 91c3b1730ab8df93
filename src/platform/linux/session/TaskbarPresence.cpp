#include "platform/linux/session/TaskbarPresence.h"

#include "platform/linux/common/XcbPtr.h"

#include <cstring>
#include <QGuiApplication>
#include <QWindow>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A window that is not mapped yet carries the state in its own property, which the window
// manager reads when it maps it; the property keeps the states Qt set itself.
void writeStateProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t state,
                        xcb_atom_t skip, bool listed)
{
    std::vector<xcb_atom_t> atoms;
    const XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
            if (values[i] != skip)
                atoms.push_back(values[i]);
        }
    }
    if (!listed)
        atoms.push_back(skip);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
}

// A mapped window's state belongs to the window manager and is changed by asking it.
void askWindowManager(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window,
                      xcb_atom_t state, xcb_atom_t skip, bool listed)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = state;
    event.data.data32[0] = listed ? 0 : 1; // remove / add
    event.data.data32[1] = skip;
    event.data.data32[3] = 1; // from a normal application
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

void setTaskbarPresence(QWindow &window, bool listed)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The interface exists whatever the platform; only the xcb platform has a connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    writeStateProperty(connection, id, state, skip, listed);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen)
        askWindowManager(connection, screen->root, id, state, skip, listed);
    xcb_flush(connection);
}
