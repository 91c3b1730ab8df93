// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;
struct xcb_connection_t;

// Follows whether an XEmbed tray manager (the owner of _NET_SYSTEM_TRAY_S<screen>) runs on
// the X server the program's windows are on. Never available off X11. GUI thread only.
class XEmbedTrayWatch final : public QObject {
    Q_OBJECT

public:
    explicit XEmbedTrayWatch(QObject *parent = nullptr);
    ~XEmbedTrayWatch() override;

    bool isAvailable() const { return m_owner != 0; }

Q_SIGNALS:
    void availabilityChanged(bool available);

private:
    void readEvents();
    // Asks the server for the current owner and follows its window's end.
    void lookUpOwner();

    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    uint32_t m_root = 0;
    uint32_t m_selection = 0;
    uint32_t m_manager = 0;
    uint32_t m_owner = 0;
};
