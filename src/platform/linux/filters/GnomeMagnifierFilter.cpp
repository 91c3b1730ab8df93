// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/GnomeMagnifierFilter.h"

#include "platform/linux/common/BoundedDBusCall.h"

namespace {
const char *const applicationsSchema = "org.gnome.desktop.a11y.applications";
const char *const magnifierSchema = "org.gnome.desktop.a11y.magnifier";
const char *const enabledKey = "screen-magnifier-enabled";
const char *const saturationKey = "color-saturation";
const QString shellService = QStringLiteral("org.gnome.Shell");

const QStringList borrowedKeys = {
    QStringLiteral("mag-factor"),       QStringLiteral("screen-position"),
    QStringLiteral("lens-mode"),        QStringLiteral("scroll-at-edges"),
    QStringLiteral("show-cross-hairs"), QStringLiteral("invert-lightness"),
    QStringLiteral("brightness-red"),   QStringLiteral("brightness-green"),
    QStringLiteral("brightness-blue"),  QStringLiteral("contrast-red"),
    QStringLiteral("contrast-green"),   QStringLiteral("contrast-blue"),
    QStringLiteral("color-saturation"),
};

// Settings of the same schema as `settings` whose writes join the pending change set of
// `delayed` (settings in delay mode) and reach the backend when that is applied.
GSettingsHandle joiningChangeSetOf(GSettings *settings, GSettings *delayed)
{
    GSettingsSchema *schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    GSettingsBackend *changeSet = nullptr;
    g_object_get(delayed, "backend", &changeSet, nullptr);
    GSettingsHandle joined(g_settings_new_full(schema, changeSet, nullptr));
    g_object_unref(changeSet);
    g_settings_schema_unref(schema);
    return joined;
}
} // namespace

FilterProbe<GnomeMagnifierFilter> GnomeMagnifierFilter::probe(DefaultsStore &store,
                                                              const QDBusConnection &bus)
{
    using Probe = FilterProbe<GnomeMagnifierFilter>;
    if (!nameHasOwner(bus, shellService))
        return Probe::missing(FilterUnavailability::notRunning,
                              QStringLiteral("GNOME Shell is not running"));
    GSettingsHandle applications =
        openInstalledSettings(applicationsSchema, {QString::fromLatin1(enabledKey)});
    GSettingsHandle magnifier = openInstalledSettings(magnifierSchema, borrowedKeys);
    if (!applications || !magnifier)
        return Probe::missing(FilterUnavailability::notInstalled,
                              QStringLiteral("GNOME Shell runs, but the magnifier's settings "
                                             "(org.gnome.desktop.a11y) are not installed"));
    return {std::unique_ptr<GnomeMagnifierFilter>(new GnomeMagnifierFilter(
                store, std::move(applications), std::move(magnifier), bus)),
            {},
            {}};
}

GnomeMagnifierFilter::GnomeMagnifierFilter(DefaultsStore &store, GSettingsHandle applications,
                                           GSettingsHandle magnifier, const QDBusConnection &bus)
    : m_applications(std::move(applications)), m_magnifier(std::move(magnifier)),
      // The switch first: when the user's own magnifier was off, it goes off before the
      // magnifier's values change back, so their zoom never flashes up.
      m_userSettings(store, savedSettingsKey(),
                     {{m_applications.get(), {QString::fromLatin1(enabledKey)}},
                      {m_magnifier.get(), borrowedKeys}}),
      m_shellWatcher(shellService, bus, QDBusServiceWatcher::WatchForRegistration)
{
    connect(&m_shellWatcher, &QDBusServiceWatcher::serviceRegistered, this,
            &GnomeMagnifierFilter::shellStarted);
    // The magnifier's keys change together: one change set is one write to the settings
    // backend instead of thirteen, and the shell never sees a half-made configuration.
    g_settings_delay(m_magnifier.get());
    // Switching on, the switch goes in the same change set: the value is durable after one
    // write of the backend's file instead of two, and the shell sees the switch together with
    // the values it needs.
    m_applicationsInChangeSet = joiningChangeSetOf(m_applications.get(), m_magnifier.get());
}

void GnomeMagnifierFilter::setEnabled(bool enabled)
{
    if (enabled) {
        // Without the user's own values on disk a crash would lose them: the filter stays
        // off, and the switch fails.
        if (!m_userSettings.keepOnce())
            return;
        // Someone who zooms with the magnifier keeps their zoom, lens and position: gray is
        // then only the saturation of the magnifier they already have.
        if (m_userSettings.keptValue(QString::fromLatin1(enabledKey)) == QLatin1String("true"))
            g_settings_set_double(m_magnifier.get(), saturationKey, 0.0);
        else
            writeGrayscaleConfiguration();
        g_settings_set_boolean(m_applicationsInChangeSet.get(), enabledKey, TRUE);
        g_settings_apply(m_magnifier.get());
        return;
    }
    if (!m_userSettings.hasKeptCopy()) {
        // Nothing to give back: a magnifier in colour is the user's own and stays as it is.
        if (g_settings_get_double(m_magnifier.get(), saturationKey) == 0.0)
            g_settings_set_boolean(m_applications.get(), enabledKey, FALSE);
        return;
    }
    m_userSettings.restore();
    g_settings_apply(m_magnifier.get());
}

bool GnomeMagnifierFilter::isEnabled()
{
    // Waits until the backend has taken every write: before that a write it rejects would
    // still read back as if it had been made.
    g_settings_sync();
    return g_settings_get_boolean(m_applications.get(), enabledKey) &&
           g_settings_get_double(m_magnifier.get(), saturationKey) == 0.0;
}

void GnomeMagnifierFilter::writeGrayscaleConfiguration()
{
    GSettings *settings = m_magnifier.get();
    g_settings_set_double(settings, "mag-factor", 1.0);
    g_settings_set_string(settings, "screen-position", "full-screen");
    g_settings_set_boolean(settings, "lens-mode", FALSE);
    g_settings_set_boolean(settings, "scroll-at-edges", FALSE);
    g_settings_set_boolean(settings, "show-cross-hairs", FALSE);
    g_settings_set_boolean(settings, "invert-lightness", FALSE);
    for (const char *key : {"brightness-red", "brightness-green", "brightness-blue", "contrast-red",
                            "contrast-green", "contrast-blue"})
        g_settings_set_double(settings, key, 0.0);
    g_settings_set_double(settings, saturationKey, 0.0);
}

void GnomeMagnifierFilter::shellStarted()
{
    // A starting GNOME Shell ignores a stored saturation of exactly 0, so the magnifier
    // would come back in colour; writing the value again makes the shell apply it.
    if (!isEnabled())
        return;
    g_settings_set_double(m_magnifier.get(), saturationKey, 0.0);
    g_settings_apply(m_magnifier.get());
    g_settings_sync();
}
