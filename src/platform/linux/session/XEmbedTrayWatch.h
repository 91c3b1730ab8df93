// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

struct xcb_connection_t;

// Follows whether an XEmbed tray manager (the owner of _NET_SYSTEM_TRAY_S<screen>) runs on
// the X server the program's windows are on. Never available off X11. GUI thread only.
//
// It asks over Qt's own connection and reads the answers among Qt's events: Qt already
// listens to the root window's structure for the managers' announcements, and a connection
// of its own would cost the start a connection set-up before the first window.
class XEmbedTrayWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit XEmbedTrayWatch(QObject *parent = nullptr);
    ~XEmbedTrayWatch() override;

    bool isAvailable() const { return m_owner != 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void availabilityChanged(bool available);

private:
    // Asks the server for the current owner and follows its window's end.
    void lookUpOwner();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_selection = 0;
    uint32_t m_manager = 0;
    uint32_t m_owner = 0;
};
