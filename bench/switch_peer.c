/* The hand-written peer of the switch-latency harness: what a careful C programmer would
 * write to gray the screen while one application is in front on GNOME. It follows the X
 * server's _NET_ACTIVE_WINDOW, reads the new window's _GTK_APPLICATION_ID and switches GNOME
 * Shell's magnifier through GSettings, writing the same 14 keys as Hushtone: the 13 magnifier
 * keys in one change set, then the switch; back off, the switch first and the 13 keys reset.
 *
 * With --floor it writes the keyfile by hand instead (a temporary file, fsync, rename): the
 * least any program can do to make the value durable for a second process.
 *
 * Usage: bench_switch_peer <listed application id> [--floor <keyfile>]
 * Prints "ready" once it follows the active window. */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>

static const char *const magnifierKeys[] = {
    "mag-factor",       "screen-position",  "lens-mode",      "scroll-at-edges",
    "show-cross-hairs", "invert-lightness", "brightness-red", "brightness-green",
    "brightness-blue",  "contrast-red",     "contrast-green", "contrast-blue",
    "color-saturation"};

static xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

/* The property's bytes as a string, or NULL; the caller frees it. */
static char *textProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), NULL);
    if (!reply)
        return NULL;
    const int length = xcb_get_property_value_length(reply);
    char *text = length > 0 ? strndup(xcb_get_property_value(reply), (size_t)length) : NULL;
    free(reply);
    return text;
}

static xcb_window_t activeWindow(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t active)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, active, XCB_ATOM_WINDOW, 0, 1), NULL);
    xcb_window_t window = XCB_NONE;
    if (reply && xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
        window = *(xcb_window_t *)xcb_get_property_value(reply);
    free(reply);
    return window;
}

static void switchThroughGSettings(GSettings *applications, GSettings *magnifier, int gray)
{
    if (gray) {
        g_settings_set_double(magnifier, "mag-factor", 1.0);
        g_settings_set_string(magnifier, "screen-position", "full-screen");
        for (int i = 2; i < 6; ++i)
            g_settings_set_boolean(magnifier, magnifierKeys[i], FALSE);
        for (int i = 6; i < 13; ++i)
            g_settings_set_double(magnifier, magnifierKeys[i], 0.0);
        g_settings_apply(magnifier);
        g_settings_set_boolean(applications, "screen-magnifier-enabled", TRUE);
    } else {
        g_settings_set_boolean(applications, "screen-magnifier-enabled", FALSE);
        for (int i = 0; i < 13; ++i)
            g_settings_reset(magnifier, magnifierKeys[i]);
        g_settings_apply(magnifier);
    }
    g_settings_sync();
}

static int writeKeyfileByHand(const char *path, int gray)
{
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
    const int fd = mkstemp(temporary);
    if (fd < 0)
        return -1;
    char content[256];
    const int length =
        snprintf(content, sizeof content,
                 "[org/gnome/desktop/a11y/applications]\nscreen-magnifier-enabled=%s\n",
                 gray ? "true" : "false");
    const int ok = write(fd, content, (size_t)length) == length && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(temporary, path) != 0) {
        unlink(temporary);
        return -1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--floor") == 0)) {
        fprintf(stderr, "usage: %s <listed application id> [--floor <keyfile>]\n", argv[0]);
        return 2;
    }
    const char *listed = argv[1];
    const char *floorPath = argc == 4 ? argv[3] : NULL;

    xcb_connection_t *connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t active = internAtom(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t applicationId = internAtom(connection, "_GTK_APPLICATION_ID");
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);

    GSettings *applications = NULL;
    GSettings *magnifier = NULL;
    if (!floorPath) {
        applications = g_settings_new("org.gnome.desktop.a11y.applications");
        magnifier = g_settings_new("org.gnome.desktop.a11y.magnifier");
        g_settings_delay(magnifier);
    }
    int gray = -1;
    printf("ready\n");
    fflush(stdout);

    xcb_generic_event_t *event;
    while ((event = xcb_wait_for_event(connection))) {
        const int isActiveChange = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                   ((xcb_property_notify_event_t *)event)->atom == active;
        free(event);
        if (!isActiveChange)
            continue;
        char *id = textProperty(connection, activeWindow(connection, root, active), applicationId);
        const int wanted = id && strcmp(id, listed) == 0;
        free(id);
        if (wanted == gray)
            continue;
        gray = wanted;
        if (floorPath)
            writeKeyfileByHand(floorPath, gray);
        else
            switchThroughGSettings(applications, magnifier, gray);
    }
    return 0;
}
