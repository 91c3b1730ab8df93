#include "update/AppcastUpdateFramework.h"

#include "model/DefaultsStore.h"
#include "update/UpdaterLog.h"
#include "update/VersionComparison.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr char tooLargeProperty[] = "hushtoneFeedTooLarge";

bool isUsableFeed(const QUrl &feed)
{
    return feed.isValid() && feed.scheme() == QLatin1String("https") && !feed.host().isEmpty();
}

} // namespace

AppcastUpdateFramework::AppcastUpdateFramework(Config configuration, DefaultsStore &defaults,
                                               UpdateUserDriver &driver,
                                               const UpdateDriverDelegate &delegate,
                                               QObject *parent)
    : UpdateFramework(parent), config(std::move(configuration)), store(defaults),
      userDriver(driver), driverDelegate(delegate), usableFeed(isUsableFeed(config.feed))
{
    backgroundTimer.setSingleShot(true);
    connect(&backgroundTimer, &QTimer::timeout, this, [this] { check(Trigger::background); });
}

AppcastUpdateFramework::~AppcastUpdateFramework()
{
    // Abort announces the end at once; nothing may answer it during destruction.
    if (running) {
        running->disconnect(this);
        running->abort();
    }
}

void AppcastUpdateFramework::start()
{
    if (started)
        return;
    started = true;
    if (!usableFeed) {
        // An empty feed is the build without update checks; anything else is a mistake.
        if (!config.feed.isEmpty())
            qCCritical(lcUpdater, "Update feed %s is not an https link; update checks are off",
                       qPrintable(config.feed.toString()));
        return;
    }
    scheduleNextCheck();
    Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());
}

bool AppcastUpdateFramework::canCheckForUpdates() const
{
    return started && usableFeed && !running;
}

void AppcastUpdateFramework::checkForUpdates()
{
    if (canCheckForUpdates())
        check(Trigger::user);
}

std::optional<std::chrono::milliseconds> AppcastUpdateFramework::nextBackgroundCheckIn() const
{
    if (!backgroundTimer.isActive())
        return std::nullopt;
    return std::chrono::milliseconds(backgroundTimer.remainingTime());
}

void AppcastUpdateFramework::check(Trigger trigger)
{
    if (!canCheckForUpdates())
        return;
    backgroundTimer.stop();
    QNetworkRequest request(config.feed);
    // Redirects may not leave https, and the answer has a deadline.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(int(config.transferTimeout.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Hushtone/%1").arg(config.currentVersion));
    if (config.tls)
        request.setSslConfiguration(*config.tls);
    QNetworkReply *reply = network.get(request);
    running = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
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
    reply->deleteLater();
    running = nullptr;
    store.write(QString::fromLatin1(lastCheckKey),
                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    scheduleNextCheck();
    Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());

    if (reply->property(tooLargeProperty).toBool()) {
        failed(QStringLiteral("the feed is larger than %1 bytes").arg(maximumFeedBytes), trigger);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        failed(reply->errorString(), trigger);
        return;
    }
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
    if (newest && compareVersions(newest->version, config.currentVersion) > 0) {
        offer(*newest, trigger);
        return;
    }
    if (trigger == Trigger::user)
        userDriver.showUpToDate(config.currentVersion);
}

void AppcastUpdateFramework::offer(const AppcastItem &update, Trigger trigger)
{
    auto answer = [self = QPointer(this), update](UpdateUserDriver::Choice choice) {
        if (self)
            self->answered(update, choice);
    };
    if (trigger == Trigger::user) {
        // Asked for: shown even when the user once skipped this version.
        userDriver.showUpdateFound(update, config.currentVersion, std::move(answer));
        return;
    }
    const auto skipped = store.value(QString::fromLatin1(skippedVersionKey));
    if (skipped && skipped->toString() == update.version)
        return;
    if (driverDelegate.supportsGentleScheduledUpdateReminders())
        userDriver.remindGently(update, config.currentVersion, std::move(answer));
    else
        userDriver.showUpdateFound(update, config.currentVersion, std::move(answer));
}

void AppcastUpdateFramework::answered(const AppcastItem &update, UpdateUserDriver::Choice choice)
{
    switch (choice) {
    case UpdateUserDriver::Choice::download:
        if (config.openLink)
            config.openLink(update.downloadLink);
        break;
    case UpdateUserDriver::Choice::skipThisVersion:
        store.write(QString::fromLatin1(skippedVersionKey), update.version);
        break;
    case UpdateUserDriver::Choice::remindMeLater:
        break;
    }
}

void AppcastUpdateFramework::failed(const QString &reason, Trigger trigger)
{
    qCCritical(lcUpdater, "Update check of %s failed: %s", qPrintable(config.feed.toString()),
               qPrintable(reason));
    if (trigger == Trigger::user)
        userDriver.showCheckFailed(reason);
}

void AppcastUpdateFramework::scheduleNextCheck()
{
    using namespace std::chrono;
    milliseconds wait = config.firstCheckDelay;
    const auto last = store.value(QString::fromLatin1(lastCheckKey));
    const QDateTime lastCheck =
        last ? QDateTime::fromString(last->toString(), Qt::ISODateWithMs) : QDateTime();
    if (lastCheck.isValid()) {
        const milliseconds since(lastCheck.msecsTo(QDateTime::currentDateTimeUtc()));
        // A clock set back makes the last check look like the future: wait a whole interval.
        wait = since < milliseconds(0)
                   ? config.checkInterval
                   : std::max(config.checkInterval - since, config.firstCheckDelay);
    }
    backgroundTimer.start(wait);
}
