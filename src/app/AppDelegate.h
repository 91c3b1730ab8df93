#pragma once

#include "model/AppVisibility.h"

#include <functional>
#include <memory>
#include <QObject>

class QSystemTrayIcon;
class WindowSet;

// Where the program appears (taskbar, tray item or both, after the visibility setting), the
// tray item that shows and hides the main window, and the quit step that leaves the screen
// in colour however the program ends.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(WindowSet &windows, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void applyVisibility(AppVisibility visibility);
    void toggleSettingsWindow();

    // Shows a message from the tray item; false where there is none or it cannot.
    bool showNotification(const QString &title, const QString &message);
    // Run when the user clicks a message shown that way.
    void setNotificationClickHandler(std::function<void()> handler);

    bool hasStatusItem() const { return statusItem != nullptr; }
    const QSystemTrayIcon *trayIcon() const { return statusItem.get(); }

private:
    void installStatusItem();
    void applicationShouldTerminate();

    WindowSet &windows;
    std::unique_ptr<QSystemTrayIcon> statusItem;
    std::function<void()> notificationClicked;
    bool terminated = false;
};
