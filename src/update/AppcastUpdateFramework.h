// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/Appcast.h"
#include "update/UpdateFramework.h"
#include "update/UpdateUserDriver.h"

#include <chrono>
#include <functional>
#include <optional>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

class DefaultsStore;
class QNetworkReply;

// The update framework of this platform: fetches an RSS appcast over HTTPS, compares its
// newest version with the running one and tells the user through its own interface. It
// checks once a day in the background and on request. It only ever opens a release's
// download link in the browser; nothing from the feed is run.
class AppcastUpdateFramework : public UpdateFramework {
    Q_OBJECT

public:
    struct Config {
        // Empty, or anything but an https link, and no check can ever start.
        QUrl feed;
        QString currentVersion;
        // Hands a release's download link to the desktop.
        std::function<void(const QUrl &)> openLink;
        std::chrono::milliseconds checkInterval = std::chrono::hours(24);
        // Before the first background check when none was ever made, so that starting the
        // program does not wait for the network.
        std::chrono::milliseconds firstCheckDelay = std::chrono::minutes(1);
        std::chrono::milliseconds transferTimeout = std::chrono::seconds(30);
        // Whom to trust; the system's certificates when none.
        std::optional<QSslConfiguration> tls;
    };

    // The largest feed that is read; a larger answer counts as a failed check.
    static constexpr qint64 maximumFeedBytes = 1024 * 1024;

    // Remembered between runs: the version the user chose to skip, the last check's time.
    static constexpr char skippedVersionKey[] = "updateSkippedVersion";
    static constexpr char lastCheckKey[] = "updateLastCheckTime";

    AppcastUpdateFramework(Config config, DefaultsStore &store, UpdateUserDriver &userDriver,
                           const UpdateDriverDelegate &driverDelegate, QObject *parent = nullptr);
    ~AppcastUpdateFramework() override;

    void start() override;
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;

    // When the next background check is due; none while there is no usable feed.
    std::optional<std::chrono::milliseconds> nextBackgroundCheckIn() const;

private:
    enum class Trigger { user, background };

    void check(Trigger trigger);
    void finished(QNetworkReply *reply, Trigger trigger);
    void offer(const AppcastItem &update, Trigger trigger);
    void answered(const AppcastItem &update, UpdateUserDriver::Choice choice);
    void failed(const QString &reason, Trigger trigger);
    void scheduleNextCheck();
    void setChecking(bool checking);

    Config m_config;
    DefaultsStore &m_store;
    UpdateUserDriver &m_userDriver;
    const UpdateDriverDelegate &m_driverDelegate;
    bool m_usableFeed;
    bool m_started = false;
    QPointer<QNetworkReply> m_running;
    QNetworkAccessManager m_network;
    QTimer m_backgroundTimer;
};
