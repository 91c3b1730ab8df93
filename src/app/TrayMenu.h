// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

class QAction;
struct ViewContext;

// The tray item's menu. It is built in one place, top to bottom: the state in words, the
// master switch, the pauses, the windows, start at login, quit. It follows the settings and the
// controller live, also while it is open.
class TrayMenu final : public QMenu {
    Q_OBJECT

public:
    explicit TrayMenu(ViewContext &context, QWidget *parent = nullptr);

private:
    void addStateLine();
    void addSwitch();
    void addPause();
    void addWindows();
    void addStartAtLogin();
    void addQuit();
    void follow();

    ViewContext &m_context;
    QAction *m_stateLine = nullptr;
    QAction *m_switch = nullptr;
    QList<QAction *> m_pauses;
    QAction *m_resume = nullptr;
};
