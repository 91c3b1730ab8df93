// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/GSettingsAccess.h"

// Opens GSettings by schema id after checking the default schema source, the schema and its keys
// in turn; the first one missing ends in a null handle.
GSettingsHandle openInstalledSettings(const char *schemaId, const QStringList &keys)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    // TRUE extends the lookup to parent sources, so a schema found only in a further data
    // directory counts as installed.
    const GSettingsSchemaPtr schema(g_settings_schema_source_lookup(source, schemaId, TRUE));
    if (!schema)
        return nullptr;
    for (const QString &key : keys) {
        if (!g_settings_schema_has_key(schema.get(), key.toUtf8().constData()))
            return nullptr;
    }
    return GSettingsHandle(g_settings_new_full(schema.get(), nullptr, nullptr));
}
