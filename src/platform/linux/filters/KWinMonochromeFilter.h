// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"
#include "platform/linux/filters/FilterProbe.h"

#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QVersionNumber>

class DefaultsStore;

// KWin's colour-blindness correction effect in its monochrome mode (KDE Plasma 6.6 and
// newer; older versions treat that mode as another filter). The mode lives in kwinrc, the
// effect is loaded and unloaded over D-Bus. The user's own settings of the effect are
// borrowed while it is on.
class KWinMonochromeFilter final : public DisplayFilterBackend {
public:
    // The filter when a KWin of a supported version runs on the bus and can run the effect
    // (it composites with OpenGL), else why not.
    static FilterProbe<KWinMonochromeFilter>
    probe(DefaultsStore &store, const QDBusConnection &bus = QDBusConnection::sessionBus());
    static std::unique_ptr<KWinMonochromeFilter>
    create(DefaultsStore &store, const QDBusConnection &bus = QDBusConnection::sessionBus())
    {
        return probe(store, bus).filter;
    }

    QString name() const override { return QStringLiteral("KDE Plasma"); }
    void setEnabled(bool enabled) override;
    bool isEnabled() override;

    // The version in KWin's support information ("KWin version: 6.6.0"), if it names one.
    static std::optional<QVersionNumber> reportedVersion(const QString &supportInformation);
    static QVersionNumber minimumVersion() { return QVersionNumber(6, 6); }
    static QString savedSettingsKey() { return QStringLiteral("kwinColorblindnessSavedData"); }

private:
    KWinMonochromeFilter(DefaultsStore &store, const QDBusConnection &bus, QString kwinrcPath);
    void keepUserSettingsOnce();
    void restoreUserSettings();
    bool writeKwinrc(const std::optional<QByteArray> &mode,
                     const std::optional<QByteArray> &intensity);
    void sendToEffects(const QString &method);
    bool isEffectLoaded();

    DefaultsStore &m_store;
    QDBusConnection m_bus;
    QString m_kwinrcPath;
};
