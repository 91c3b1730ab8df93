// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppSettings.h"

#include "model/IgnoredBundleIds.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString keyIsEnabled = QStringLiteral("isEnabled");
const QString keyMode = QStringLiteral("modeRaw");
const QString keyAppBundleIds = QStringLiteral("appBundleIdsData");
const QString keyWebsiteHosts = QStringLiteral("websiteHostsData");
const QString keyOnboarding = QStringLiteral("hasCompletedOnboarding");
const QString keyVisibility = QStringLiteral("visibilityRaw");
const QString keyInstallDate = QStringLiteral("installDate");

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
    m_visibility = appVisibilityFromRaw(storedString(m_store->value(keyVisibility)))
                       .value_or(AppVisibility::both);

    const std::optional<QVariant> date = m_store->value(keyInstallDate);
    if (date && date->typeId() == QMetaType::QDateTime && date->toDateTime().isValid()) {
        m_installDate = date->toDateTime();
        return;
    }
    m_installDate = QDateTime::currentDateTime();
    const QStringList knownKeys{keyIsEnabled,  keyMode,       keyAppBundleIds, keyWebsiteHosts,
                                keyOnboarding, keyVisibility, keyInstallDate};
    if (m_store->isUnreadable(knownKeys))
        m_installDatePending = true;
    else
        m_store->write(keyInstallDate, m_installDate);
}

void AppSettings::write(const QString &key, const QVariant &value)
{
    if (m_installDatePending) {
        m_installDatePending = false;
        m_store->write(keyInstallDate, m_installDate);
    }
    m_store->write(key, value);
}

void AppSettings::writeList(const QString &key, const QStringList &list)
{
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
    if (!m_websiteHosts.contains(host))
        return false;
    QStringList rest = m_websiteHosts;
    rest.removeAll(host);
    setWebsiteHosts(rest);
    return true;
}
