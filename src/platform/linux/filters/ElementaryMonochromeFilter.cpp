#include "platform/linux/filters/ElementaryMonochromeFilter.h"

#include "platform/linux/common/BoundedDBusCall.h"

namespace {
const char *const accessibilitySchema = "io.elementary.desktop.wm.accessibility";
const char *const enabledKey = "enable-monochrome-filter";
const char *const strengthKey = "monochrome-filter-strength";
} // namespace

std::unique_ptr<ElementaryMonochromeFilter>
ElementaryMonochromeFilter::create(DefaultsStore &store, const QDBusConnection &bus)
{
    GSettingsHandle accessibility = openInstalledSettings(
        accessibilitySchema, {QString::fromLatin1(enabledKey), QString::fromLatin1(strengthKey)});
    if (!accessibility || !nameHasOwner(bus, QStringLiteral("org.pantheon.gala")))
        return nullptr;
    return std::unique_ptr<ElementaryMonochromeFilter>(
        new ElementaryMonochromeFilter(store, std::move(accessibility)));
}

ElementaryMonochromeFilter::ElementaryMonochromeFilter(DefaultsStore &store,
                                                       GSettingsHandle settings)
    : accessibility(std::move(settings)),
      userSettings(store, savedSettingsKey(), accessibility.get(),
                   {QString::fromLatin1(strengthKey)})
{}

void ElementaryMonochromeFilter::setEnabled(bool enabled)
{
    if (enabled) {
        userSettings.keepOnce();
        g_settings_set_double(accessibility.get(), strengthKey, 1.0);
        g_settings_set_boolean(accessibility.get(), enabledKey, TRUE);
    } else {
        g_settings_set_boolean(accessibility.get(), enabledKey, FALSE);
        userSettings.restore();
    }
}

bool ElementaryMonochromeFilter::isEnabled()
{
    g_settings_sync();
    return g_settings_get_boolean(accessibility.get(), enabledKey) &&
           g_settings_get_double(accessibility.get(), strengthKey) == 1.0;
}
