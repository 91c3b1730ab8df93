// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppSettings.h"

#include "model/IgnoredBundleIds.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Holds the user's choices in memory and mirrors them to keys of a DefaultsStore. Construction
// ends in load(), which fills the members from the store and falls back to a default where a value
// is absent or has the wrong type. Setters emit willChange(), assign the member, update the store
// and then emit changed(), while the add and remove helpers build a new list and hand it to the
// matching setter. An install date that load() had to hold back is stored by write(), ahead of the
// next value that passes through it.
const QString keyIsEnabled = QStringLiteral("isEnabled");
const QString keyMode = QStringLiteral("modeRaw");
const QString keyAppBundleIds = QStringLiteral("appBundleIdsData");
const QString keyWebsiteHosts = QStringLiteral("websiteHostsData");
const QString keyOnboarding = QStringLiteral("hasCompletedOnboarding");
const QString keyVisibility = QStringLiteral("visibilityRaw");
const QString keyInstallDate = QStringLiteral("installDate");
const QString keyPausedSince = QStringLiteral("pausedSince");
const QString keyPausedUntil = QStringLiteral("pausedUntil");

QStringList decodeList(const std::optional<QVariant> &stored)
{
    if (!stored || stored->typeId() != QMetaType::QByteArray)
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored->toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QStringList list;
    for (const QJsonValue &entry : document.array()) {
        // One entry that is not a string discards the whole list: ["a", 1] decodes to an empty
        // list, not to "a" alone.
        if (!entry.isString())
            return {};
        list.append(entry.toString());
    }
    return list;
}

QString storedString(const std::optional<QVariant> &stored)
{
    if (!stored || stored->typeId() != QMetaType::QString)
        return {};
    return stored->toString();
}

// An absent or mistyped value arrives as an empty string, which parses to an invalid time;
// storedPause checks for that.
QDateTime storedTime(const std::optional<QVariant> &stored)
{
    return QDateTime::fromString(storedString(stored), Qt::ISODateWithMs).toUTC();
}

// Stored in UTC, so the text names the same instant if the time zone changes before the next
// launch.
QString timeToStore(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A pause whose ends cannot be read, or that ends before it starts, is no pause: the screen
// must not stay in colour for a reason nobody can see.
std::optional<PausePeriod> storedPause(const DefaultsStore &store)
{
    const PausePeriod pause{storedTime(store.value(keyPausedSince)),
                            storedTime(store.value(keyPausedUntil))};
    // Equal ends are refused as well, and so is a pair of which only one key is stored.
    if (!pause.since.isValid() || !pause.until.isValid() || pause.until <= pause.since)
        return std::nullopt;
    return pause;
}

} // namespace

AppSettings::AppSettings(QObject *parent) : AppSettings(std::make_unique<DefaultsStore>(), parent)
{}

AppSettings::AppSettings(std::unique_ptr<DefaultsStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
    load();
}

AppSettings::~AppSettings() = default;

void AppSettings::load()
{
    m_isEnabled = m_store->boolValue(keyIsEnabled).value_or(true);
    m_mode =
        filterModeFromRaw(storedString(m_store->value(keyMode))).value_or(FilterMode::filterOnlyIn);
    m_appBundleIds = decodeList(m_store->value(keyAppBundleIds));
    m_websiteHosts = decodeList(m_store->value(keyWebsiteHosts));
    m_hasCompletedOnboarding = m_store->boolValue(keyOnboarding).value_or(false);
    // An empty string matches no raw name, so a missing key ends up as both, just as an unknown
    // name does.
    m_visibility = appVisibilityFromRaw(storedString(m_store->value(keyVisibility)))
                       .value_or(AppVisibility::both);
    m_pause = storedPause(*m_store);

    const std::optional<QVariant> date = m_store->value(keyInstallDate);
    // The install date is kept as a date-time variant, unlike the pause times, which are ISO text.
    if (date && date->typeId() == QMetaType::QDateTime && date->toDateTime().isValid()) {
        m_installDate = date->toDateTime();
        return;
    }
    m_installDate = QDateTime::currentDateTime();
    const QStringList knownKeys{keyIsEnabled,    keyMode,        keyAppBundleIds,
                                keyWebsiteHosts, keyOnboarding,  keyVisibility,
                                keyInstallDate,  keyPausedSince, keyPausedUntil};
    // A missing or empty file does not count as unreadable, so a first run stores its date here at
    // once. The install date is itself among the known keys: a file holding just that key with an
    // unusable value gets the new date immediately.
    if (m_store->isUnreadable(knownKeys))
        m_installDatePending = true;
    else
        m_store->write(keyInstallDate, m_installDate);
}

void AppSettings::write(const QString &key, const QVariant &value)
{
    if (m_installDatePending) {
        // Cleared first, so the held-back date is written once, before the value that triggered
        // it.
        m_installDatePending = false;
        m_store->write(keyInstallDate, m_installDate);
    }
    // The result is not passed on: after a failed flush the member keeps its new value and the
    // store records the failure.
    m_store->write(key, value);
}

void AppSettings::writeList(const QString &key, const QStringList &list)
{
    // Stored as a QByteArray because decodeList accepts no other type; a QString would read back
    // as an empty list.
    const QByteArray json =
        QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
    write(key, json);
}

void AppSettings::setIsEnabled(bool value)
{
    Q_EMIT willChange();
    m_isEnabled = value;
    write(keyIsEnabled, value);
    Q_EMIT changed();
}

void AppSettings::setMode(FilterMode value)
{
    Q_EMIT willChange();
    m_mode = value;
    write(keyMode, rawValue(value));
    Q_EMIT changed();
}

void AppSettings::setAppBundleIds(const QStringList &value)
{
    Q_EMIT willChange();
    m_appBundleIds = value;
    writeList(keyAppBundleIds, value);
    Q_EMIT changed();
}

void AppSettings::setWebsiteHosts(const QStringList &value)
{
    Q_EMIT willChange();
    m_websiteHosts = value;
    writeList(keyWebsiteHosts, value);
    Q_EMIT changed();
}

void AppSettings::setHasCompletedOnboarding(bool value)
{
    Q_EMIT willChange();
    m_hasCompletedOnboarding = value;
    write(keyOnboarding, value);
    Q_EMIT changed();
}

void AppSettings::setVisibility(AppVisibility value)
{
    Q_EMIT willChange();
    m_visibility = value;
    write(keyVisibility, rawValue(value));
    Q_EMIT changed();
}

void AppSettings::setPause(const std::optional<PausePeriod> &value)
{
    Q_EMIT willChange();
    m_pause = value;
    if (value) {
        // Each write flushes separately. If the process ends between the two and no earlier pause
        // was stored, only the end is on disk, which loads as no pause.
        write(keyPausedUntil, timeToStore(value->until));
        write(keyPausedSince, timeToStore(value->since));
    } else {
        m_store->remove(keyPausedUntil);
        m_store->remove(keyPausedSince);
    }
    Q_EMIT changed();
}

bool AppSettings::addAppBundleId(const QString &bundleId)
{
    if (ignoredBundleIds().contains(bundleId) || m_appBundleIds.contains(bundleId))
        return false;
    setAppBundleIds(m_appBundleIds + QStringList{bundleId});
    return true;
}

bool AppSettings::removeAppBundleId(const QString &bundleId)
{
    if (!m_appBundleIds.contains(bundleId))
        return false;
    QStringList rest = m_appBundleIds;
    // The setter and load() accept duplicates, so every copy has to go: [a, b, a] without a
    // becomes [b].
    rest.removeAll(bundleId);
    setAppBundleIds(rest);
    return true;
}

bool AppSettings::addWebsiteHost(const QString &host)
{
    if (m_websiteHosts.contains(host))
        return false;
    setWebsiteHosts(m_websiteHosts + QStringList{host});
    return true;
}

bool AppSettings::removeWebsiteHost(const QString &host)
{
    // Returning before the setter means an unlisted host causes no signal and no disk write.
    if (!m_websiteHosts.contains(host))
        return false;
    QStringList rest = m_websiteHosts;
    rest.removeAll(host);
    setWebsiteHosts(rest);
    return true;
}
