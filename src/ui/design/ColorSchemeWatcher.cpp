// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ColorSchemeWatcher.h"

#include "ui/design/ColorSchemeSource.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

// Feeds a ColorSchemeSource from two inputs, the portal's preference and the application palette.
// Portal answers and announcements both end in applyPortalValue(), which stores the preference or
// clears it; palette changes arrive through the event filter. Both paths then call decide(), where
// a stored preference wins over the palette.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one variant for the signal and in two for Read.
QVariant unwrapped(QVariant value)
{
    // An announced value has already lost its one variant in onSettingChanged(), so the loop does
    // not run for it; a doubly wrapped answer to Read takes two rounds.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

ColorSchemeWatcher::ColorSchemeWatcher(ColorSchemeSource &source, QDBusConnection bus,
                                       QObject *parent)
    : QObject(parent), m_source(source), m_bus(std::move(bus))
{
    qRegisterMetaType<QDBusVariant>();
    // No preference is stored yet, so this sets the palette's scheme at once, before the portal is
    // asked.
    decide();
    qApp->installEventFilter(this);
    if (m_bus.isConnected())
        askPortal();
}

void ColorSchemeWatcher::followChanges()
{
    if (m_following || !m_bus.isConnected())
        return;
    m_following = true;
    // Connected before asking, so a change made between the two steps is not missed. The slot is
    // named by its signature, which must keep matching the signal's two strings and variant.
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                  this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    askPortal();
}

ColorSchemeWatcher::ColorSchemeWatcher(ColorSchemeSource &source, QObject *parent)
    : ColorSchemeWatcher(source, QDBusConnection::sessionBus(), parent)
{}

ColorScheme ColorSchemeWatcher::paletteScheme()
{
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // A window grey of 32 out of 255 has lightness 0.125 and counts as dark; exactly 0.5 counts as
    // light.
    return window.lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

bool ColorSchemeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of other objects too, hence the check on
    // watched.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        decide();
    return QObject::eventFilter(watched, event);
}

void ColorSchemeWatcher::onSettingChanged(const QString &group, const QString &key,
                                          const QDBusVariant &value)
{
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    applyPortalValue(value.variant());
}

void ColorSchemeWatcher::askPortal()
{
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    // An older answer arriving after a newer one must not undo it.
    delete m_question;
    m_question = new QDBusPendingCallWatcher(m_bus.asyncCall(read, portalTimeoutMs), this);
    connect(m_question, &QDBusPendingCallWatcher::finished, this,
            &ColorSchemeWatcher::onPortalAnswer);
}

void ColorSchemeWatcher::onPortalAnswer(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    // A call that times out ends here as well, with an error message as its reply. The return
    // below leaves m_portalScheme untouched, so a preference learned earlier stays in force.
    const QDBusMessage reply = call->reply();
    // No portal, no such setting or no answer in time: the palette keeps deciding.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    applyPortalValue(reply.arguments().constFirst());
}

void ColorSchemeWatcher::applyPortalValue(const QVariant &value)
{
    bool ok = false;
    // A value that is no number clears ok and is treated like no preference.
    const uint preference = unwrapped(value).toUInt(&ok);
    // 1 prefers dark, 2 prefers light; 0 (no preference) or anything unknown leaves the
    // choice to the palette, which follows the desktop's theme.
    if (ok && preference == 1)
        m_portalScheme = ColorScheme::dark;
    else if (ok && preference == 2)
        m_portalScheme = ColorScheme::light;
    else
        m_portalScheme.reset();
    decide();
}

void ColorSchemeWatcher::decide()
{
    // Can be called at any time, since the source ignores a scheme it already has.
    m_source.setScheme(m_portalScheme.value_or(paletteScheme()));
}
