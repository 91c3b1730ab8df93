// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"
#include "platform/linux/filters/FilterProbe.h"
#include "platform/linux/filters/GSettingsAccess.h"
#include "platform/linux/filters/SavedUserSettings.h"

#include <memory>
#include <QDBusConnection>

class DefaultsStore;

// elementary OS's window manager (Gala) has a monochrome filter of its own, switched through
// GSettings. The user's own filter strength is borrowed while it is on.
class ElementaryMonochromeFilter final : public DisplayFilterBackend {
public:
    // The filter when Gala runs on the bus and its schema is installed, else why not.
    static FilterProbe<ElementaryMonochromeFilter>
    probe(DefaultsStore &store, const QDBusConnection &bus = QDBusConnection::sessionBus());
    static std::unique_ptr<ElementaryMonochromeFilter>
    create(DefaultsStore &store, const QDBusConnection &bus = QDBusConnection::sessionBus())
    {
        return probe(store, bus).filter;
    }

    QString name() const override { return QStringLiteral("elementary OS"); }
    void setEnabled(bool enabled) override;
    bool isEnabled() override;

    static QString savedSettingsKey() { return QStringLiteral("elementaryMonochromeSavedData"); }

private:
    ElementaryMonochromeFilter(DefaultsStore &store, GSettingsHandle accessibility);

    GSettingsHandle m_accessibility;
    SavedUserSettings m_userSettings;
};
