// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <xcb/xcb.h>

// Follows whether an XEmbed tray manager (the owner of _NET_SYSTEM_TRAY_S<screen>) runs on
// the X server the program's windows are on. Never available off X11. GUI thread only.
//
// It asks over Qt's own connection and reads the answers among Qt's events: Qt already
// listens to the root window's structure for the managers' announcements, and a connection
// of its own would cost the start a connection set-up before the first window. Nothing
// waits for the server: each question is followed by an event the server sends back to a
// window of the watch's own, and when that event comes the answer before it is in.
class XEmbedTrayWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit XEmbedTrayWatch(QObject *parent = nullptr);
    ~XEmbedTrayWatch() override;

    // While the first answer is out, waits for the server's.
    bool isAvailable();
    bool hasAnswered() const { return m_answered; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // The first answer came among the events, without a reader waiting for it.
    void answered();
    // A change after the first answer.
    void availabilityChanged(bool available);

private:
    struct AtomQuestions {
        xcb_intern_atom_cookie_t selection;
        xcb_intern_atom_cookie_t manager;
    };

    // Asks the server to send the window an event, which comes after the answers to every
    // request before it.
    void echo(unsigned int sequence);
    void echoed(unsigned int sequence);
    void takeAtoms();
    // Asks for the current owner; an earlier question's answer is dropped.
    void askOwner();
    void takeOwner(bool announce);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_echoWindow = XCB_WINDOW_NONE;
    std::optional<AtomQuestions> m_atomQuestions;
    std::optional<xcb_get_selection_owner_cookie_t> m_ownerQuestion;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    bool m_answered = false;
};
