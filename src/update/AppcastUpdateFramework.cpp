// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/AppcastUpdateFramework.h"

#include "model/DefaultsStore.h"
#include "update/UpdaterLog.h"
#include "update/VersionComparison.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Runs one update check at a time, started by the timer or by the user, and routes its result.
// start arms the timer and check sends the request; finished then records the time, rearms the
// timer and judges the reply before it is offered, reported as failed or called up to date. The
// trigger travels with the request, because a background check shows the user nothing on failure
// or when no newer version exists. The store carries the last check's time and the skipped version
// from one run to the next.
constexpr char tooLargeProperty[] = "hushtoneFeedTooLarge";

bool isUsableFeed(const QUrl &feed)
{
    return feed.isValid() && feed.scheme() == QLatin1String("https") && !feed.host().isEmpty();
}

} // namespace

// Keeps references to the store and both driver objects, so they must outlive this one.
// m_usableFeed reads m_config, not the moved-from parameter, and therefore depends on m_config
// being declared before it.
AppcastUpdateFramework::AppcastUpdateFramework(Config config, DefaultsStore &store,
                                               UpdateUserDriver &userDriver,
                                               const UpdateDriverDelegate &driverDelegate,
                                               QObject *parent)
    : UpdateFramework(parent), m_config(std::move(config)), m_store(store),
      m_userDriver(userDriver), m_driverDelegate(driverDelegate),
      m_usableFeed(isUsableFeed(m_config.feed))
{
    // One shot per check, since the next wait is computed anew each time.
    m_backgroundTimer.setSingleShot(true);
    connect(&m_backgroundTimer, &QTimer::timeout, this, [this] { check(Trigger::background); });
}

AppcastUpdateFramework::~AppcastUpdateFramework()
{
    // Abort announces the end at once; nothing may answer it during destruction.
    if (m_running) {
        m_running->disconnect(this);
        m_running->abort();
    }
}

void AppcastUpdateFramework::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_usableFeed) {
        // An empty feed is the build without update checks; anything else is a mistake.
        if (!m_config.feed.isEmpty())
            qCCritical(lcUpdater, "Update feed %s is not an https link; update checks are off",
                       qPrintable(m_config.feed.toString()));
        return;
    }
    scheduleNextCheck();
    Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());
}

bool AppcastUpdateFramework::canCheckForUpdates() const
{
    return m_started && m_usableFeed && !m_running;
}

void AppcastUpdateFramework::checkForUpdates()
{
    if (canCheckForUpdates())
        check(Trigger::user);
}

std::optional<std::chrono::milliseconds> AppcastUpdateFramework::nextBackgroundCheckIn() const
{
    if (!m_backgroundTimer.isActive())
        return std::nullopt;
    return std::chrono::milliseconds(m_backgroundTimer.remainingTime());
}

void AppcastUpdateFramework::check(Trigger trigger)
{
    // The timer calls this method directly, so the test in checkForUpdates does not cover that
    // path.
    if (!canCheckForUpdates())
        return;
    // A check by the user replaces the scheduled one; finished arms the timer again whatever the
    // outcome.
    m_backgroundTimer.stop();
    QNetworkRequest request(m_config.feed);
    // Redirects may not leave https, and the answer has a deadline.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(int(m_config.transferTimeout.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Hushtone/%1").arg(m_config.currentVersion));
    if (m_config.tls)
        request.setSslConfiguration(*m_config.tls);
    QNetworkReply *reply = m_network.get(request);
    m_running = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Counted while the data arrives, so an oversized feed is cut off early; exactly 1,048,576
        // bytes still pass. The property has to be set before abort, which runs finished at once.
        if (received > maximumFeedBytes) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, trigger] { finished(reply, trigger); });
    Q_EMIT canCheckForUpdatesChanged(false);
}

void AppcastUpdateFramework::finished(QNetworkReply *reply, Trigger trigger)
{
    // Deletion is deferred because this runs inside the reply's own signal and the reply is still
    // read below.
    reply->deleteLater();
    // Cleared before the signal below, as canCheckForUpdates stays false while a reply is held.
    m_running = nullptr;
    // Failed checks count as well, so an unreachable server is not asked again right away. The
    // time is written first because scheduleNextCheck reads it back.
    m_store.write(QString::fromLatin1(lastCheckKey),
                  QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    scheduleNextCheck();
    Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());

    // Tested before the general error, since abort sets one too and the user would read of a
    // cancelled operation instead of the size.
    if (reply->property(tooLargeProperty).toBool()) {
        failed(QStringLiteral("the feed is larger than %1 bytes").arg(maximumFeedBytes), trigger);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        failed(reply->errorString(), trigger);
        return;
    }
    // This is the address after redirects, not the one requested.
    if (reply->url().scheme() != QLatin1String("https")) {
        failed(QStringLiteral("the feed was not served over https"), trigger);
        return;
    }
    const AppcastParse feed = parseAppcast(reply->readAll());
    if (feed.error) {
        failed(*feed.error, trigger);
        return;
    }
    const auto newest = newestItem(feed.items);
    // An equal version is not offered, and a readable feed without a usable item counts as up to
    // date.
    if (newest && compareVersions(newest->version, m_config.currentVersion) > 0) {
        offer(*newest, trigger);
        return;
    }
    if (trigger == Trigger::user)
        m_userDriver.showUpToDate(m_config.currentVersion);
}

void AppcastUpdateFramework::offer(const AppcastItem &update, Trigger trigger)
{
    // The answer can come long after this call: the release is captured by copy, and the guarded
    // pointer makes a late answer do nothing once this object is gone.
    auto answer = [self = QPointer(this), update](UpdateUserDriver::Choice choice) {
        if (self)
            self->answered(update, choice);
    };
    if (trigger == Trigger::user) {
        // Asked for: shown even when the user once skipped this version.
        m_userDriver.showUpdateFound(update, m_config.currentVersion, std::move(answer));
        return;
    }
    // Compared as exact text, and one version is remembered at a time: skipping 2.1 does not hide
    // 2.2.
    const auto skipped = m_store.value(QString::fromLatin1(skippedVersionKey));
    if (skipped && skipped->toString() == update.version)
        return;
    if (m_driverDelegate.supportsGentleScheduledUpdateReminders())
        m_userDriver.remindGently(update, m_config.currentVersion, std::move(answer));
    else
        m_userDriver.showUpdateFound(update, m_config.currentVersion, std::move(answer));
}

void AppcastUpdateFramework::answered(const AppcastItem &update, UpdateUserDriver::Choice choice)
{
    switch (choice) {
    case UpdateUserDriver::Choice::download:
        // Calling an empty std::function would throw.
        if (m_config.openLink)
            m_config.openLink(update.downloadLink);
        break;
    case UpdateUserDriver::Choice::skipThisVersion:
        m_store.write(QString::fromLatin1(skippedVersionKey), update.version);
        break;
    // Nothing is stored, so the next scheduled check that finds this version brings it up again.
    case UpdateUserDriver::Choice::remindMeLater:
        break;
    }
}

void AppcastUpdateFramework::failed(const QString &reason, Trigger trigger)
{
    qCCritical(lcUpdater, "Update check of %s failed: %s", qPrintable(m_config.feed.toString()),
               qPrintable(reason));
    if (trigger == Trigger::user)
        m_userDriver.showCheckFailed(reason);
}

void AppcastUpdateFramework::scheduleNextCheck()
{
    using namespace std::chrono;
    // Remains the wait when no last check is stored or its time cannot be parsed.
    milliseconds wait = m_config.firstCheckDelay;
    const auto last = m_store.value(QString::fromLatin1(lastCheckKey));
    const QDateTime lastCheck =
        last ? QDateTime::fromString(last->toString(), Qt::ISODateWithMs) : QDateTime();
    if (lastCheck.isValid()) {
        // With the default 24 hours and 1 minute, a check 5 hours ago leaves 19 hours; one 30
        // hours ago would give minus 6, so the minute applies.
        const milliseconds since(lastCheck.msecsTo(QDateTime::currentDateTimeUtc()));
        // A clock set back makes the last check look like the future: wait a whole interval.
        wait = since < milliseconds(0)
                   ? m_config.checkInterval
                   : std::max(m_config.checkInterval - since, m_config.firstCheckDelay);
    }
    m_backgroundTimer.start(wait);
}
