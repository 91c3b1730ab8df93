// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/X11Connection.h"

#include "platform/linux/common/XcbPtr.h"

#include <array>
#include <cstring>
#include <unistd.h>

namespace {

// Property lengths are counted in 32-bit units; 4 KiB holds any id or class name.
constexpr uint32_t textLength = 1024;

// The reply is null when the request failed or the connection broke; both come out as XCB_NONE, so
// callers never handle a null reply.
xcb_atom_t atomFromReply(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : XCB_NONE;
}

// A window without the property still gets a reply, with type None. An absent property and a
// failed read therefore both give empty bytes here; windowFacts() tells them apart by the error it
// collects.
QByteArray valueOf(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->type == XCB_NONE)
        return {};
    // The length is in bytes and the value carries no terminating NUL, so it has to be passed
    // along. The bytes are copied and outlive the reply.
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
}

QString textOf(const xcb_get_property_reply_t *reply)
{
    QByteArray bytes = valueOf(reply);
    // Text ends at the first NUL: "foo\0bar" gives "foo". WM_CLASS needs both of its parts and is
    // read with valueOf() instead.
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    return QString::fromUtf8(bytes);
}

QByteArray localHostName()
{
    std::array<char, 256> name{};
    // The array starts zeroed and its last byte is withheld from the call, so even a truncated
    // name stays terminated.
    if (gethostname(name.data(), name.size() - 1) != 0)
        return {};
    return QByteArray(name.data());
}

// WM_CLIENT_MACHINE may carry the short or the fully qualified name of this host.
bool isSameHost(const QByteArray &machine, const QByteArray &host)
{
    if (machine == host)
        return true;
    const auto shortName = [](const QByteArray &name) { return name.left(name.indexOf('.')); };
    return !host.isEmpty() && shortName(machine) == shortName(host);
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray &displayName)
{
    int screen = 0;
    xcb_connection_t *connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screen);
    // xcb_connect() returns an object even when it fails, and that object must be released with
    // xcb_disconnect() too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }

    // The EWMH atoms and the toolkits' two go out before the first answer is awaited.
    xcb_ewmh_connection_t ewmh{};
    xcb_intern_atom_cookie_t *ewmhCookies = xcb_ewmh_init_atoms(connection, &ewmh);
    const auto intern = [connection](const char *name) {
        // The 0 asks the server to create a missing atom, so the number is valid even if no
        // toolkit has used the name yet.
        return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    };
    const xcb_intern_atom_cookie_t cookies[] = {intern("_GTK_APPLICATION_ID"),
                                                intern("_KDE_NET_WM_DESKTOP_FILE")};
    ToolkitAtoms atoms;
    atoms.gtkApplicationId = atomFromReply(connection, cookies[0]);
    atoms.kdeDesktopFile = atomFromReply(connection, cookies[1]);
    // Collecting the replies frees the cookies, and on failure what the EWMH side held.
    if (!ewmhCookies || !xcb_ewmh_init_atoms_replies(&ewmh, ewmhCookies, nullptr)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The constructor indexes ewmh.screens with this number, so it must be in range: with one
    // screen, 0 passes and 1 is refused.
    if (screen >= ewmh.nb_screens || xcb_connection_has_error(connection)) {
        xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, ewmh, screen, atoms));
}

// The EWMH struct is copied with its pointers, so from here on this object alone may wipe it;
// open() must not do so after a successful construction.
X11Connection::X11Connection(xcb_connection_t *connection, const xcb_ewmh_connection_t &ewmh,
                             int screen, const ToolkitAtoms &atoms)
    : m_connection(connection), m_ewmh(ewmh), m_screen(screen), m_root(ewmh.screens[screen]->root),
      m_atoms(atoms), m_hostName(localHostName())
{}

X11Connection::~X11Connection()
{
    xcb_ewmh_connection_wipe(&m_ewmh);
    xcb_disconnect(m_connection);
}

// The descriptor stays the connection's own: callers may wait on it but must not close it, as
// xcb_disconnect() does that.
int X11Connection::fileDescriptor() const
{
    return xcb_get_file_descriptor(m_connection);
}

// An xcb connection does not recover from an error, so once this is true it stays true.
bool X11Connection::hasFailed() const
{
    return xcb_connection_has_error(m_connection) != 0;
}

void X11Connection::watchRootProperties()
{
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // This replaces the event mask this client had set on the root; other clients' masks are
    // unaffected.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // No reply is awaited here, so without the flush the request could sit in the output buffer
    // and no events would come.
    xcb_flush(m_connection);
}

std::optional<xcb_window_t> X11Connection::activeWindow() const
{
    xcb_window_t window = XCB_NONE;
    if (!xcb_ewmh_get_active_window_reply(&m_ewmh, xcb_ewmh_get_active_window(&m_ewmh, m_screen),
                                          &window, nullptr))
        return std::nullopt;
    return window;
}

QList<xcb_window_t> X11Connection::clientWindows() const
{
    xcb_ewmh_get_windows_reply_t clients;
    if (!xcb_ewmh_get_client_list_reply(&m_ewmh, xcb_ewmh_get_client_list(&m_ewmh, m_screen),
                                        &clients, nullptr))
        return {};
    // The array lies inside the reply, so it is copied before the wipe frees it.
    const QList<xcb_window_t> windows(clients.windows, clients.windows + clients.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return windows;
}

std::optional<WindowFacts> X11Connection::windowFacts(xcb_window_t window) const
{
    if (window == XCB_NONE)
        return std::nullopt;
    const auto ask = [this, window](xcb_atom_t property, xcb_atom_t type, uint32_t length) {
        return xcb_get_property(m_connection, 0, window, property, type, 0, length);
    };
    // All five go out before the first answer is awaited: one round trip in all.
    const xcb_get_property_cookie_t cookies[] = {
        ask(m_atoms.gtkApplicationId, XCB_GET_PROPERTY_TYPE_ANY, textLength),
        ask(m_atoms.kdeDesktopFile, XCB_GET_PROPERTY_TYPE_ANY, textLength),
        ask(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, textLength),
        xcb_ewmh_get_wm_pid(&m_ewmh, window),
        ask(XCB_ATOM_WM_CLIENT_MACHINE, XCB_GET_PROPERTY_TYPE_ANY, textLength),
    };
    std::array<XcbPtr<xcb_get_property_reply_t>, std::size(cookies)> replies;
    bool gone = false;
    // The loop goes on after a failure so that each cookie's reply is collected and freed; leaving
    // early would keep the remaining answers queued in the connection.
    for (std::size_t i = 0; i < replies.size(); ++i) {
        xcb_generic_error_t *error = nullptr;
        replies[i].reset(xcb_get_property_reply(m_connection, cookies[i], &error));
        // The window is gone when any of its reads failed.
        const XcbPtr<xcb_generic_error_t> failure(error);
        gone = gone || failure;
    }
    if (gone)
        return std::nullopt;

    WindowFacts facts;
    facts.gtkApplicationId = textOf(replies[0].get());
    facts.kdeDesktopFile = textOf(replies[1].get());
    // WM_CLASS holds two NUL-terminated strings: "foo\0Foo\0" splits into "foo", "Foo" and an
    // empty rest. value() gives an empty array where a part is missing.
    const QList<QByteArray> wmClass = valueOf(replies[2].get()).split('\0');
    facts.wmInstance = QString::fromLocal8Bit(wmClass.value(0));
    facts.wmClass = QString::fromLocal8Bit(wmClass.value(1));
    // A client that sets no machine name gives an empty one here, and its process id is then
    // accepted.
    const QByteArray machine = textOf(replies[4].get()).toUtf8();
    // A process id means something only on the machine the client runs on.
    if (uint32_t pid = 0; xcb_ewmh_get_wm_pid_from_reply(&pid, replies[3].get()) && pid > 0 &&
                          (machine.isEmpty() || isSameHost(machine, m_hostName)))
        facts.pid = pid;
    return facts;
}
