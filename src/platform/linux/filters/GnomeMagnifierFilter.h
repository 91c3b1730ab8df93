// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"
#include "platform/linux/filters/FilterProbe.h"
#include "platform/linux/filters/GSettingsAccess.h"
#include "platform/linux/filters/SavedUserSettings.h"

#include <memory>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

class DefaultsStore;

// GNOME Shell's screen magnifier at factor 1 over the whole screen, with colour saturation 0:
// a full-screen grayscale filter. Switched through GSettings; the user's own magnifier
// settings, its switch among them, are borrowed while it is on and given back when it is
// switched off. A magnifier the user already has on only loses its colour.
class GnomeMagnifierFilter final : public QObject, public DisplayFilterBackend {
    Q_OBJECT
public:
    // The filter when GNOME Shell runs on the bus and the schemas are installed, else why not.
    static FilterProbe<GnomeMagnifierFilter>
    probe(DefaultsStore &store, const QDBusConnection &bus = QDBusConnection::sessionBus());
    static std::unique_ptr<GnomeMagnifierFilter>
    create(DefaultsStore &store, const QDBusConnection &bus = QDBusConnection::sessionBus())
    {
        return probe(store, bus).filter;
    }

    QString name() const override { return QStringLiteral("GNOME Shell"); }
    void setEnabled(bool enabled) override;
    bool isEnabled() override;

    // Store key of the user's own magnifier values while the filter is on.
    static QString savedSettingsKey() { return QStringLiteral("gnomeMagnifierSavedData"); }

private:
    GnomeMagnifierFilter(DefaultsStore &store, GSettingsHandle applications,
                         GSettingsHandle magnifier, const QDBusConnection &bus);
    void writeGrayscaleConfiguration();
    void shellStarted();

    GSettingsHandle m_applications;
    GSettingsHandle m_magnifier;
    // The switch's schema, writing into the magnifier's pending change set.
    GSettingsHandle m_applicationsInChangeSet;
    SavedUserSettings m_userSettings;
    QDBusServiceWatcher m_shellWatcher;
};
