// SPDX-License-Identifier: GPL-3.0-or-later
// A small X client for the workspace tests: opens top-level windows that carry the
// properties toolkits set (WM_CLASS, _NET_WM_PID, WM_CLIENT_MACHINE and, when given,
// _GTK_APPLICATION_ID), prints their ids, one a line, and keeps them until its standard
// input closes.
// Usage: x11_test_client <gtk application id or "-"> <number of windows>
#include "support/XcbRoundTrips.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

void setText(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
             xcb_atom_t type, const std::string &value)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<uint32_t>(value.size()), value.data());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <gtk application id or -> <windows>\n", argv[0]);
        return 2;
    }
    const std::string gtkId = argv[1];
    const int count = std::atoi(argv[2]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    const xcb_atom_t pidAtom = internAtom(connection, "_NET_WM_PID");
    const xcb_atom_t gtkAtom = internAtom(connection, "_GTK_APPLICATION_ID");
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const uint32_t pid = static_cast<uint32_t>(getpid());

    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 20 * i, 20 * i,
                          200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                          nullptr);
        setText(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                std::string("hushtone-client\0HushtoneClient\0", 31));
        setText(connection, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
        if (gtkId != "-")
            setText(connection, window, gtkAtom, utf8, gtkId);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL,
                            32, 1, &pid);
        xcb_map_window(connection, window);
        std::printf("%u\n", window);
    }
    xcb_flush(connection);
    std::fflush(stdout);

    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    xcb_disconnect(connection);
    return 0;
}
