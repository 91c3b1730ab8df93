// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <QObject>
#include <QString>

class QSystemTrayIcon;
class TrayMenu;
struct ViewContext;

// The tray item: the state as an icon and a tooltip, the menu on a right click, and the
// main window shown or hidden on a left click. The icon is made only once the desktop has
// a tray, since Qt decides then, once per process, how to reach it; a tray that goes away
// and comes back gets the same icon again. GUI thread only.
class TrayItem final : public QObject {
    Q_OBJECT

public:
    TrayItem(ViewContext &context, std::function<void()> toggleMainWindow,
             QObject *parent = nullptr);
    ~TrayItem() override;

    // Null until there has been a tray.
    QSystemTrayIcon *icon() const { return m_icon.get(); }
    // Whether the user can see the item now, or on the next turn of the event loop.
    bool isShown() const;

private:
    void createIcon();
    void follow();

    ViewContext &m_context;
    std::function<void()> m_toggle;
    std::unique_ptr<TrayMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QString m_shownIconName;
};
