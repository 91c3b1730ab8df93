// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HushtoneService.h"

#include "app/HushtoneProperties.h"
#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "engine/PauseSchedule.h"
#include "model/AppSettings.h"
#include "model/FilterMode.h"
#include "model/WebsiteAddress.h"
#include "platform/linux/session/ApplicationLog.h"

#include <QDBusError>
#include <QDBusMessage>

namespace {
// A week: longer is no pause but the switch turned off.
constexpr uint longestPauseMinutes = 7 * 24 * 60;

// Builds the service's own error names under its interface name: "InvalidMode" becomes
// app.hushtone.Hushtone1.Error.InvalidMode.
QString errorName(const char *name)
{
    return HushtoneService::interfaceName() + QStringLiteral(".Error.") + QString::fromLatin1(name);
}
} // namespace

// The bus connection is a placeholder until announceOn() supplies the real one. Changes in the
// settings, the controller and the browser watcher all lead to announceChanges(), which works out
// by itself what differs. The properties adaptor becomes a child of the same object, which
// therefore owns and deletes it.
HushtoneService::HushtoneService(AppSettings &settings, ColorFilterController &controller,
                                 BrowserWatcher &browsers, PauseSchedule &pause, QObject *object)
    : QDBusAbstractAdaptor(object), m_settings(settings), m_controller(controller),
      m_browsers(browsers), m_pause(pause), m_bus(QString())
{
    connect(&settings, &AppSettings::changed, this, &HushtoneService::announceChanges);
    connect(&controller, &ColorFilterController::changed, this, &HushtoneService::announceChanges);
    connect(&browsers, &BrowserWatcher::changed, this, &HushtoneService::announceChanges);
    new HushtoneProperties(*this, object);
}

QString HushtoneService::interfaceName()
{
    return QStringLiteral("app.hushtone.Hushtone1");
}

void HushtoneService::announceOn(QDBusConnection bus, const QString &objectPath)
{
    m_bus = std::move(bus);
    m_path = objectPath;
    // The current values become the baseline, so the first signal carries only what has changed
    // since registration.
    m_announced = properties();
}

bool HushtoneService::enabled() const
{
    return m_settings.isEnabled();
}

void HushtoneService::setEnabled(bool value)
{
    m_settings.setIsEnabled(value);
}

QString HushtoneService::mode() const
{
    return rawValue(m_settings.mode());
}

void HushtoneService::setMode(const QString &value)
{
    // An unknown mode is dropped without a word here; writeProperty() checks the text first so
    // that its caller gets an error instead.
    if (const std::optional<FilterMode> mode = filterModeFromRaw(value))
        m_settings.setMode(*mode);
}

std::optional<HushtoneService::Refusal> HushtoneService::writeProperty(const QString &name,
                                                                       const QVariant &value)
{
    const auto wrongType = [&name](const char *type) {
        return Refusal{QDBusError::errorString(QDBusError::InvalidArgs),
                       QStringLiteral("%1 takes %2").arg(name, QString::fromLatin1(type))};
    };
    if (name == QLatin1String("Enabled")) {
        // The type must match exactly. QVariant would turn the integer 1 into true, but such a
        // write is refused rather than converted.
        if (value.typeId() != QMetaType::Bool)
            return wrongType("a boolean");
        setEnabled(value.toBool());
        return std::nullopt;
    }
    if (name == QLatin1String("Mode")) {
        if (value.typeId() != QMetaType::QString)
            return wrongType("a string");
        if (!filterModeFromRaw(value.toString())) {
            qCWarning(lcApplication, "Refused the mode \"%s\" asked for on the session bus",
                      qPrintable(value.toString()));
            return Refusal{errorName("InvalidMode"),
                           QStringLiteral("“%1” is not a mode: give %2 (gray only in the listed "
                                          "applications and websites) or %3 (gray everywhere "
                                          "except in them)")
                               .arg(value.toString(), rawValue(FilterMode::filterOnlyIn),
                                    rawValue(FilterMode::filterExceptIn))};
        }
        setMode(value.toString());
        return std::nullopt;
    }
    // The writable names have returned by now, so a name still found in the map is read-only:
    // "Gray" gets PropertyReadOnly, while a misspelt "Grey" falls through to UnknownProperty.
    if (properties().contains(name))
        return Refusal{QDBusError::errorString(QDBusError::PropertyReadOnly),
                       QStringLiteral("%1 can only be read").arg(name)};
    return Refusal{QDBusError::errorString(QDBusError::UnknownProperty),
                   QStringLiteral("No property %1 on %2").arg(name, interfaceName())};
}

qlonglong HushtoneService::pausedUntil() const
{
    const std::optional<QDateTime> until = m_pause.pausedUntil();
    return until ? until->toSecsSinceEpoch() : 0;
}

bool HushtoneService::gray() const
{
    // The applied state is optional; while it holds no value, the property reads as false.
    return m_controller.runQueue().applied.value_or(false);
}

QString HushtoneService::frontmostApplication() const
{
    // D-Bus has no null value, so an absent application is sent as an empty string, as is an
    // absent host below.
    return m_controller.currentFrontmostBundleId().value_or(QString());
}

QString HushtoneService::frontmostHost() const
{
    return m_browsers.frontmostHost().value_or(QString());
}

void HushtoneService::Toggle()
{
    m_settings.setIsEnabled(!m_settings.isEnabled());
}

void HushtoneService::Pause(uint minutes, const QDBusMessage &call)
{
    // The slot only turns a refusal into a D-Bus error. The work sits in pause(), which needs no
    // bus message and so serves callers without a bus too; AddApplication and AddWebsite are split
    // in the same way.
    if (const std::optional<Refusal> refusal = pause(minutes))
        refuse(call, refusal->error, refusal->message);
}

void HushtoneService::Resume()
{
    m_pause.resume();
}

void HushtoneService::AddApplication(const QString &id, const QDBusMessage &call)
{
    if (const std::optional<Refusal> refusal = addApplication(id))
        refuse(call, refusal->error, refusal->message);
}

void HushtoneService::AddWebsite(const QString &text, const QDBusMessage &call)
{
    if (const std::optional<Refusal> refusal = addWebsite(text))
        refuse(call, refusal->error, refusal->message);
}

std::optional<HushtoneService::Refusal> HushtoneService::pause(uint minutes)
{
    // The limit works out at 7 * 24 * 60 = 10080 minutes, itself allowed: 1 and 10080 pass, 0 and
    // 10081 are refused and leave the schedule untouched.
    if (minutes == 0 || minutes > longestPauseMinutes)
        return Refusal{errorName("InvalidDuration"),
                       QStringLiteral("A pause lasts from 1 to %1 minutes (a week); %2 is "
                                      "outside that")
                           .arg(longestPauseMinutes)
                           .arg(minutes)};
    m_pause.pauseFor(std::chrono::minutes(minutes));
    return std::nullopt;
}

std::optional<HushtoneService::Refusal> HushtoneService::addApplication(const QString &id)
{
    // A slash marks a path rather than an id. Trimming serves only the test for blank text; the id
    // goes on to the settings as it was given.
    if (id.trimmed().isEmpty() || id.contains(u'/'))
        return Refusal{errorName("InvalidApplication"),
                       QStringLiteral("“%1” is not an application id (the name of its desktop "
                                      "entry without .desktop, such as org.gnome.TextEditor)")
                           .arg(id)};
    if (!m_settings.addAppBundleId(id))
        return Refusal{errorName("NotAdded"),
                       QStringLiteral("“%1” is already on the list, or is Hushtone's own").arg(id)};
    return std::nullopt;
}

std::optional<HushtoneService::Refusal> HushtoneService::addWebsite(const QString &text)
{
    // The list receives the normalized host, not the caller's text, which is why the refusal for a
    // duplicate names the host while the one for unusable input quotes the text.
    const std::optional<QString> host = normalizedWebsiteHost(text);
    if (!host)
        return Refusal{errorName("InvalidWebsite"),
                       QStringLiteral("“%1” is not a website: give a host name such as "
                                      "example.com or an address such as https://example.com/")
                           .arg(text)};
    if (!m_settings.addWebsiteHost(*host))
        return Refusal{errorName("NotAdded"),
                       QStringLiteral("%1 is already on the list").arg(*host)};
    return std::nullopt;
}

QVariantMap HushtoneService::properties() const
{
    // Get, GetAll and the change signal all draw on this map, so a new property has to be added
    // here as well as declared with Q_PROPERTY. The keys must match the declared names, letter
    // case included.
    return {{QStringLiteral("Enabled"), enabled()},
            {QStringLiteral("Mode"), mode()},
            {QStringLiteral("PausedUntil"), pausedUntil()},
            {QStringLiteral("Gray"), gray()},
            {QStringLiteral("FrontmostApplication"), frontmostApplication()},
            {QStringLiteral("FrontmostHost"), frontmostHost()}};
}

void HushtoneService::announceChanges()
{
    // Without a path there is no object to send the signal from; announceOn() sets it.
    if (m_path.isEmpty())
        return;
    const QVariantMap now = properties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // Comparing values keeps unrelated signals quiet. If only the mode differs from the last
        // announcement, the map sent holds the single key "Mode"; if nothing differs, no signal
        // goes out.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(m_path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The standard signal takes the interface, the changed values and the names of properties
    // changed without a value. The last list is empty because the new values are sent along.
    signal << interfaceName() << changed << QStringList();
    m_bus.send(signal);
}

void HushtoneService::refuse(const QDBusMessage &call, const QString &error, const QString &message)
{
    // Must be set before the slot returns, or Qt would send its own reply to the same call as
    // well. The error travels over m_bus, so announceOn() has to have supplied the connection.
    call.setDelayedReply(true);
    m_bus.send(call.createErrorReply(error, message));
}
