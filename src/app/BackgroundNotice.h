// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QObject>

class BackgroundPortal;
class DesktopNotifications;
struct ViewContext;

// Closing the last window leaves Hushtone working, which is its job. Where no tray item
// shows that it runs, the first such close in a run tells the desktop: a sandboxed program
// through the background portal, which lists it with a status line and a stop button;
// otherwise one notification that says so, how to get the window back and how to quit.
// GUI thread only.
class BackgroundNotice final : public QObject {
    Q_OBJECT

public:
    BackgroundNotice(ViewContext &context, DesktopNotifications &notifications,
                     std::function<bool()> trayItemShown, BackgroundPortal *portal = nullptr,
                     QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowClosed();
    void tellThePortal();

    ViewContext &m_context;
    DesktopNotifications &m_notifications;
    std::function<bool()> m_trayItemShown;
    BackgroundPortal *m_portal;
    bool m_told = false;
};
