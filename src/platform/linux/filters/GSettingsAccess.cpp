#include "platform/linux/filters/GSettingsAccess.h"

GSettingsHandle openInstalledSettings(const char *schemaId, const QStringList &keys)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return nullptr;
    bool complete = true;
    for (const QString &key : keys)
        complete = complete && g_settings_schema_has_key(schema, key.toUtf8().constData());
    GSettingsHandle settings;
    if (complete)
        settings.reset(g_settings_new_full(schema, nullptr, nullptr));
    g_settings_schema_unref(schema);
    return settings;
}
