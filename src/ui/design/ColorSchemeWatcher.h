// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <optional>
#include <QDBusConnection>
#include <QObject>
#include <QPointer>

class ColorSchemeSource;
class QDBusPendingCallWatcher;
class QDBusVariant;

// Keeps a ColorSchemeSource on the desktop's scheme: the freedesktop appearance setting
// where a settings portal answers, else the lightness of the application palette's window
// colour. The portal is asked asynchronously, so a portal that is slow or absent never holds
// up a window; until it answers the palette decides. The palette is followed live at once, the
// portal's announcements from followChanges() on: naming the portal for them waits for the bus.
class ColorSchemeWatcher : public QObject {
    Q_OBJECT

public:
    ColorSchemeWatcher(ColorSchemeSource &source, QDBusConnection bus, QObject *parent = nullptr);
    // Watches the session bus.
    explicit ColorSchemeWatcher(ColorSchemeSource &source, QObject *parent = nullptr);

    // How long the portal may take to answer before the palette decides for good.
    static constexpr int portalTimeoutMs = 1000;

    // Takes the portal's announcements from now on, and asks it again for what it may have
    // announced before. Once; the program does it after its first frame.
    void followChanges();

    // The scheme the palette's window colour suggests.
    static ColorScheme paletteScheme();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void askPortal();
    void onPortalAnswer(QDBusPendingCallWatcher *call);
    void applyPortalValue(const QVariant &value);
    void decide();

    ColorSchemeSource &m_source;
    QDBusConnection m_bus;
    // What the portal prefers; none while it has not answered or has no preference.
    std::optional<ColorScheme> m_portalScheme;
    // The question still out, if any: a newer one replaces it.
    QPointer<QDBusPendingCallWatcher> m_question;
    bool m_following = false;
};
