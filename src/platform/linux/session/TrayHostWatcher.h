// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrayHost.h"

#include <QTimer>

class StatusNotifierHostWatch;
class XEmbedTrayWatch;

// The desktop's tray: a StatusNotifierItem host on the session bus (KDE, Xfce, Cinnamon,
// MATE, GNOME with the AppIndicator extension, wlroots bars) or an XEmbed tray manager on
// X11, followed as panels start and stop. Both are asked at construction without waiting;
// the first answer is in once both have answered. GUI thread only.
class TrayHostWatcher final : public TrayHost {
    Q_OBJECT

public:
    explicit TrayHostWatcher(QObject *parent = nullptr);

    bool isAvailable() override;
    bool hasAnswered() const override { return m_answered; }

private:
    void takeFirstAnswer();
    bool current() const;
    void update();

    StatusNotifierHostWatch *m_statusNotifier;
    XEmbedTrayWatch *m_xembed;
    // Qt chooses between the two kinds once per process, when the first tray icon is made,
    // and only D-Bus items work everywhere. A panel that offers both may take the X selection
    // a moment before its D-Bus name; an XEmbed tray that appears later is trusted only once
    // it has been alone for this long.
    QTimer m_xembedSettling;
    bool m_answered = false;
    bool m_available = false;
};
