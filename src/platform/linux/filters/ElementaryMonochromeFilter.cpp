// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/ElementaryMonochromeFilter.h"

#include "platform/linux/common/BoundedDBusCall.h"

namespace {
// Switches Gala's monochrome filter through two GSettings keys and gives the user's own strength
// back afterwards. The probe requires Gala on the bus and its settings installed before it builds
// a filter around the settings handle. Switching on saves the strength before overwriting it, and
// switching off restores it; the state is read back from the same keys, not from a flag kept here.
const char *const accessibilitySchema = "io.elementary.desktop.wm.accessibility";
const char *const enabledKey = "enable-monochrome-filter";
const char *const strengthKey = "monochrome-filter-strength";
} // namespace

FilterProbe<ElementaryMonochromeFilter>
ElementaryMonochromeFilter::probe(DefaultsStore &store, const QDBusConnection &bus)
{
    using Probe = FilterProbe<ElementaryMonochromeFilter>;
    if (!nameHasOwner(bus, QStringLiteral("org.pantheon.gala")))
        return Probe::missing(FilterUnavailability::notRunning,
                              QStringLiteral("Gala, elementary's window manager, is not running"));
    // GLib aborts the program on a missing schema or key, so the handle is obtained here, with
    // both keys named, before a filter exists to use them.
    GSettingsHandle accessibility = openInstalledSettings(
        accessibilitySchema, {QString::fromLatin1(enabledKey), QString::fromLatin1(strengthKey)});
    if (!accessibility)
        return Probe::missing(FilterUnavailability::notInstalled,
                              QStringLiteral("Gala runs, but its accessibility settings (%1) are "
                                             "not installed")
                                  .arg(QString::fromLatin1(accessibilitySchema)));
    return {std::unique_ptr<ElementaryMonochromeFilter>(
                new ElementaryMonochromeFilter(store, std::move(accessibility))),
            {},
            {}};
}

// The saved-settings member takes its pointer from m_accessibility, which must therefore be
// initialised first; the parameter is already moved from. Only the strength is listed for keeping,
// not the on/off key.
ElementaryMonochromeFilter::ElementaryMonochromeFilter(DefaultsStore &store,
                                                       GSettingsHandle accessibility)
    : m_accessibility(std::move(accessibility)),
      m_userSettings(store, savedSettingsKey(), m_accessibility.get(),
                     {QString::fromLatin1(strengthKey)})
{}

void ElementaryMonochromeFilter::setEnabled(bool enabled)
{
    if (enabled) {
        // Without the user's own strength on disk the filter stays off, and the switch fails.
        if (!m_userSettings.keepOnce())
            return;
        // Full strength is written before the filter goes on, so it does not first appear at the
        // user's weaker setting.
        g_settings_set_double(m_accessibility.get(), strengthKey, 1.0);
        g_settings_set_boolean(m_accessibility.get(), enabledKey, TRUE);
    } else {
        // Off comes before the restore, so the returning strength is not shown on a filter still
        // running.
        g_settings_set_boolean(m_accessibility.get(), enabledKey, FALSE);
        m_userSettings.restore();
    }
}

bool ElementaryMonochromeFilter::isEnabled()
{
    // GSettings writes are asynchronous; this blocks until the pending ones have been handed to
    // the backend.
    g_settings_sync();
    // The exact comparison works because 1.0 is the very value written when enabling. A filter the
    // user runs at 0.5 counts as not enabled.
    return g_settings_get_boolean(m_accessibility.get(), enabledKey) &&
           g_settings_get_double(m_accessibility.get(), strengthKey) == 1.0;
}
