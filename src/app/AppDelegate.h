// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AppVisibility.h"

#include <memory>
#include <QObject>

class QSystemTrayIcon;
class TrayItem;
class WindowSet;

// Where the program appears (taskbar, tray item or both, after the visibility setting), the
// tray item that shows and hides the main window, and the quit step that leaves the screen
// in colour however the program ends. On a desktop without a tray, "Tray only" keeps the
// taskbar entry too, or nothing would show that the program runs.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(WindowSet &windows, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void applyVisibility(AppVisibility visibility);
    void toggleSettingsWindow();

    // Whether the visibility asks for a tray item; it shows once the desktop has a tray.
    bool hasStatusItem() const { return m_statusItem != nullptr; }
    // Whether the user can see the tray item now.
    bool isTrayItemShown() const;
    const QSystemTrayIcon *trayIcon() const;

private:
    void installStatusItem();
    void applyTaskbarPresence();
    bool trayAvailable() const;
    void applicationShouldTerminate();

    WindowSet &m_windows;
    std::unique_ptr<TrayItem> m_statusItem;
    bool m_terminated = false;
};
