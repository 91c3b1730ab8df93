// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AppVisibility.h"
#include "model/DefaultsStore.h"
#include "model/FilterMode.h"
#include "model/PausePeriod.h"

#include <memory>
#include <optional>
#include <QDateTime>
#include <QObject>
#include <QStringList>

// Everything the user chooses. Each assignment announces itself with willChange(), stores
// the value and writes its key to disk at once, even when the value did not change.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY changed)
    Q_PROPERTY(QStringList appBundleIds READ appBundleIds WRITE setAppBundleIds NOTIFY changed)
    Q_PROPERTY(QStringList websiteHosts READ websiteHosts WRITE setWebsiteHosts NOTIFY changed)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE
                   setHasCompletedOnboarding NOTIFY changed)
    Q_PROPERTY(QDateTime installDate READ installDate NOTIFY changed)

public:
    // Loads from the standard store of this user.
    explicit AppSettings(QObject *parent = nullptr);
    // Loads from the given store, which the settings then own.
    explicit AppSettings(std::unique_ptr<DefaultsStore> store, QObject *parent = nullptr);
    ~AppSettings() override;

    bool isEnabled() const { return m_isEnabled; }
    FilterMode mode() const { return m_mode; }
    QStringList appBundleIds() const { return m_appBundleIds; }
    QStringList websiteHosts() const { return m_websiteHosts; }
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    AppVisibility visibility() const { return m_visibility; }
    QDateTime installDate() const { return m_installDate; }
    // While a pause is set the screen stays in colour; the lists, the mode and the master
    // switch are left as they are. Kept in the file, so a restart neither ends nor stretches it.
    std::optional<PausePeriod> pause() const { return m_pause; }

    void setIsEnabled(bool value);
    void setMode(FilterMode value);
    void setAppBundleIds(const QStringList &value);
    void setWebsiteHosts(const QStringList &value);
    void setHasCompletedOnboarding(bool value);
    void setVisibility(AppVisibility value);
    void setPause(const std::optional<PausePeriod> &value);

    // List edits, each one assignment of the whole new list. Adding an entry that is already
    // listed (exact comparison) or an ignored application assigns nothing; answers whether
    // the list was assigned.
    bool addAppBundleId(const QString &bundleId);
    bool removeAppBundleId(const QString &bundleId);
    bool addWebsiteHost(const QString &host);
    bool removeWebsiteHost(const QString &host);

    // The same store, for the few keys that belong to other components.
    DefaultsStore &defaults() { return *m_store; }

Q_SIGNALS:
    // Fired before a new value is stored; connect queued to read the new value.
    void willChange();
    // Fired after a new value is stored and written.
    void changed();

private:
    void load();
    void write(const QString &key, const QVariant &value);
    void writeList(const QString &key, const QStringList &list);

    std::unique_ptr<DefaultsStore> m_store;
    bool m_isEnabled = true;
    FilterMode m_mode = FilterMode::filterOnlyIn;
    QStringList m_appBundleIds;
    QStringList m_websiteHosts;
    bool m_hasCompletedOnboarding = false;
    AppVisibility m_visibility = AppVisibility::both;
    QDateTime m_installDate;
    std::optional<PausePeriod> m_pause;
    // The launch time waits in memory while the file on disk is unreadable, so that the
    // file is not replaced before the user changes a setting.
    bool m_installDatePending = false;
};
