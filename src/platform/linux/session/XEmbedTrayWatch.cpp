// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/XEmbedTrayWatch.h"

#include "platform/linux/common/XcbPtr.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {
// Follows the owner of the tray selection through three stages that share one X connection with
// Qt. The constructor asks for two atoms and sends an echo behind them; when the echo returns
// through nativeEventFilter(), takeAtoms() reads the atoms and askOwner() sends the owner question
// with its own echo, whose return leads to takeOwner(). isAvailable() runs the same stages at once
// by blocking on the replies, so an echo may arrive after its question is settled and is then
// ignored. Later announcements or the owner's destruction start again at askOwner().
xcb_intern_atom_cookie_t askAtom(xcb_connection_t *connection, const QByteArray &name)
{
    return xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData());
}

// Blocks until the reply is in, unless it was already read. A failed request gives XCB_ATOM_NONE,
// which later comparisons treat as no atom.
xcb_atom_t atomOf(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
} // namespace

XEmbedTrayWatch::XEmbedTrayWatch(QObject *parent) : QObject(parent)
{
    // Qt docks tray icons over XEmbed only when its own windows are on X11.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection) {
        // Counting as answered keeps isAvailable() from asking over a null connection; with no
        // owner set it reports false.
        m_answered = true;
        return;
    }
    // The default screen of the display Qt opened, as xcb_connect() chose it.
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    // With no name given the DISPLAY variable is parsed, so ":0.1" gives screen 1 and the atom
    // _NET_SYSTEM_TRAY_S1. On failure the call returns 0 and the screen is set to 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    m_atomQuestions =
        AtomQuestions{askAtom(m_connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen)),
                      askAtom(m_connection, "MANAGER")};
    // Never mapped: it only receives the echoes, which the server sends its creator.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_echoWindow = xcb_generate_id(m_connection);
    // An input-only window must have depth 0 and border width 0, or the server refuses it.
    xcb_create_window(m_connection, 0, m_echoWindow, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // The echo carries the later of the two questions: with sequences 40 and 41 it carries 41, and
    // its return means that both replies are in.
    echo(m_atomQuestions->manager.sequence);
    xcb_flush(m_connection);
}

XEmbedTrayWatch::~XEmbedTrayWatch()
{
    // Qt's connection ends with the application.
    if (!m_connection || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // Replies nobody collects would stay queued in the connection, which goes on living with Qt.
    if (m_atomQuestions) {
        xcb_discard_reply(m_connection, m_atomQuestions->selection.sequence);
        xcb_discard_reply(m_connection, m_atomQuestions->manager.sequence);
    }
    if (m_ownerQuestion)
        xcb_discard_reply(m_connection, m_ownerQuestion->sequence);
    xcb_destroy_window(m_connection, m_echoWindow);
    xcb_flush(m_connection);
}

bool XEmbedTrayWatch::isAvailable()
{
    // Until the first answer exactly one stage is open: either the atoms are still out, and
    // takeAtoms() then sends the owner question, or that question is already out. takeOwner()
    // therefore always finds one to read here.
    if (!m_answered) {
        if (m_atomQuestions)
            takeAtoms();
        takeOwner(false);
    }
    return m_owner != XCB_WINDOW_NONE;
}

void XEmbedTrayWatch::echo(unsigned int sequence)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_echoWindow;
    // The sequence number tells echoed() which question this echo followed. The event is only
    // queued here; the callers flush.
    event.data.data32[0] = sequence;
    xcb_send_event(m_connection, 0, m_echoWindow, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
}

void XEmbedTrayWatch::echoed(unsigned int sequence)
{
    // An echo whose question was already read or replaced matches neither branch. The flush sends
    // the owner question that takeAtoms() has just queued.
    if (m_atomQuestions && m_atomQuestions->manager.sequence == sequence) {
        takeAtoms();
        xcb_flush(m_connection);
    } else if (m_ownerQuestion && m_ownerQuestion->sequence == sequence) {
        takeOwner(true);
    }
}

void XEmbedTrayWatch::takeAtoms()
{
    m_selection = atomOf(m_connection, m_atomQuestions->selection);
    m_manager = atomOf(m_connection, m_atomQuestions->manager);
    m_atomQuestions.reset();
    askOwner();
}

void XEmbedTrayWatch::askOwner()
{
    // Only the latest question counts. The dropped one's echo still arrives, but its number no
    // longer matches.
    if (m_ownerQuestion)
        xcb_discard_reply(m_connection, m_ownerQuestion->sequence);
    m_ownerQuestion = xcb_get_selection_owner(m_connection, m_selection);
    echo(m_ownerQuestion->sequence);
}

void XEmbedTrayWatch::takeOwner(bool announce)
{
    const XcbPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(m_connection, *m_ownerQuestion, nullptr));
    m_ownerQuestion.reset();
    // Taken before m_owner is overwritten, to tell a real change from a mere change of owner:
    // going from one tray manager's window to another's emits nothing.
    const bool before = m_owner != XCB_WINDOW_NONE;
    m_owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    if (m_owner != XCB_WINDOW_NONE) {
        // Its window's destruction is how a tray manager that ends is seen. Qt, docking its
        // own icons there, asks the same of that window.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // The mask replaces whatever this connection had selected on that window, Qt's selection
        // included, since both use the same connection.
        xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(m_connection);
    const bool available = m_owner != XCB_WINDOW_NONE;
    // The first answer never counts as a change. It is announced only on the event path, as a
    // caller of isAvailable() gets it as the return value.
    if (!m_answered) {
        m_answered = true;
        if (announce)
            Q_EMIT answered();
    } else if (available != before) {
        Q_EMIT availabilityChanged(available);
    }
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    bool recheck = false;
    // The top bit marks events sent by a client rather than made by the server; the echoes carry
    // it, so it is masked off before the type is compared.
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (client->window == m_echoWindow) {
            // The echo is the watch's own, so returning true afterwards keeps it from Qt.
            echoed(client->data.data32[0]);
            return true;
        }
        // Until the atoms are known m_manager is XCB_ATOM_NONE and nothing matches. The second
        // data word of an announcement names the selection taken, so managers of other selections
        // are passed over.
        recheck = m_manager != XCB_ATOM_NONE && client->type == m_manager &&
                  client->data.data32[1] == m_selection;
        break;
    }
    case XCB_DESTROY_NOTIFY:
        recheck = m_owner != XCB_WINDOW_NONE &&
                  reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_owner;
        break;
    default:
        break;
    }
    if (recheck) {
        // The new owner is not taken from the event but asked for, so the state changes in
        // takeOwner() alone.
        askOwner();
        xcb_flush(m_connection);
    }
    // Qt handles the same events for its own tray icons.
    return false;
}
