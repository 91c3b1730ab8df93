// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/XEmbedTrayWatch.h"

#include "platform/linux/common/XcbPtr.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {
xcb_intern_atom_cookie_t askAtom(xcb_connection_t *connection, const QByteArray &name)
{
    return xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData());
}

uint32_t atomOf(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : XCB_NONE;
}
} // namespace

XEmbedTrayWatch::XEmbedTrayWatch(QObject *parent) : QObject(parent)
{
    // Qt docks tray icons over XEmbed only when its own windows are on X11.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    // The default screen of the display Qt opened, as xcb_connect() chose it.
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    // Both names go out before the first answer is awaited.
    const xcb_intern_atom_cookie_t selection =
        askAtom(m_connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
    const xcb_intern_atom_cookie_t manager = askAtom(m_connection, "MANAGER");
    m_selection = atomOf(m_connection, selection);
    m_manager = atomOf(m_connection, manager);
    QCoreApplication::instance()->installNativeEventFilter(this);
    lookUpOwner();
}

XEmbedTrayWatch::~XEmbedTrayWatch()
{
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XEmbedTrayWatch::lookUpOwner()
{
    const bool before = isAvailable();
    const XcbPtr<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
    m_owner = reply ? reply->owner : XCB_NONE;
    if (m_owner != XCB_NONE) {
        // Its window's destruction is how a tray manager that ends is seen. Qt, docking its
        // own icons there, asks the same of that window.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(m_connection);
    if (isAvailable() != before)
        Q_EMIT availabilityChanged(isAvailable());
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    bool recheck = false;
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
        recheck = client->type == m_manager && client->data.data32[1] == m_selection;
        break;
    }
    case XCB_DESTROY_NOTIFY:
        recheck = m_owner != XCB_NONE &&
                  reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_owner;
        break;
    default:
        break;
    }
    if (recheck)
        lookUpOwner();
    // Qt handles the same events for its own tray icons.
    return false;
}
