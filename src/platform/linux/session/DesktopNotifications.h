// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <utility>

struct DesktopNotification {
    QString title;
    QString body;
    // Buttons as key and label, shown where the server offers buttons. The key "default"
    // stands for a click on the notification itself.
    QList<std::pair<QString, QString>> actions;
};

// Notifications through the desktop's own server (org.freedesktop.Notifications). Nothing
// here waits for the server: a server that hangs must not freeze the window. The server's
// answers are followed from the first notification on, as naming the server waits for the bus.
// GUI thread only.
class DesktopNotifications final : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifications(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                  QObject *parent = nullptr);

    // Whether a server runs on the bus or can be started by it.
    bool isAvailable() const;
    // Sends the notification; the handler runs with the key of the button the user chose.
    // False when there is no server to show it.
    bool notify(const DesktopNotification &notification,
                std::function<void(const QString &key)> onAction = {});

private Q_SLOTS:
    void actionInvoked(uint id, const QString &key);
    void notificationClosed(uint id, uint reason);

private:
    struct Capabilities {
        bool actions = false;
        bool bodyMarkup = false;
    };

    void followServer();
    void send(const DesktopNotification &notification,
              std::function<void(const QString &key)> onAction);

    QDBusConnection m_bus;
    std::optional<Capabilities> m_capabilities;
    bool m_following = false;
    QHash<uint, std::function<void(const QString &key)>> m_handlers;
};
