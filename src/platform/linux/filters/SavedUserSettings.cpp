// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/SavedUserSettings.h"

#include "engine/SystemColorFilterLog.h"
#include "model/DefaultsStore.h"
#include "platform/linux/common/GLibPtr.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The key of the settings' schema, or null when the schema has no such key.
GSettingsSchemaKeyPtr schemaKeyOf(GSettings *settings, const QByteArray &name)
{
    // g_object_get hands over a reference of its own, which the smart pointer then releases.
    GSettingsSchema *owned = nullptr;
    g_object_get(settings, "settings-schema", &owned, nullptr);
    const GSettingsSchemaPtr schema(owned);
    // Asking a schema for a key it lacks is a fatal error in GLib, so the name is checked first.
    if (!schema || !g_settings_schema_has_key(schema.get(), name.constData()))
        return nullptr;
    return GSettingsSchemaKeyPtr(g_settings_schema_get_key(schema.get(), name.constData()));
}

// The stored text as a value of the key's type and range, or null.
GVariantPtr parseForKey(GSettings *settings, const QByteArray &name, const QByteArray &text)
{
    const GSettingsSchemaKeyPtr key = schemaKeyOf(settings, name);
    if (!key)
        return nullptr;
    // The parser's result is not floating: this pointer holds its only reference.
    GVariantPtr parsed(g_variant_parse(g_settings_schema_key_get_value_type(key.get()),
                                       text.constData(), nullptr, nullptr, nullptr));
    // A value of the right type can still be out of range, such as 9 for a key limited to 0 to 5.
    // Null makes restore reset the key instead.
    if (parsed && !g_settings_schema_key_range_check(key.get(), parsed.get()))
        return nullptr;
    return parsed;
}
} // namespace

SavedUserSettings::SavedUserSettings(DefaultsStore &store, QString storeKey, GSettings *settings,
                                     QStringList keys)
    : SavedUserSettings(store, std::move(storeKey), {{settings, std::move(keys)}})
{}

// A crash flag found at opening means the previous run may have left the filter's values live. The
// settings objects are not referenced here, so they must outlive this object.
SavedUserSettings::SavedUserSettings(DefaultsStore &store, QString storeKey, QList<Group> groups)
    : m_store(store), m_storeKey(std::move(storeKey)), m_groups(std::move(groups)),
      m_liveValuesMayBeFilters(store.crashFlagAtOpen())
{
    for (const Group &group : std::as_const(m_groups))
        g_signal_connect(group.settings, "change-event", G_CALLBACK(valuesChanged), this);
}

SavedUserSettings::~SavedUserSettings()
{
    // The handlers hold a bare pointer to this object and would otherwise be called after its end.
    // Only handlers connected with that pointer are removed.
    for (const Group &group : std::as_const(m_groups))
        g_signal_handlers_disconnect_by_data(group.settings, this);
}

gboolean SavedUserSettings::valuesChanged(GSettings *, gpointer, gint, gpointer self)
{
    auto *saved = static_cast<SavedUserSettings *>(self);
    // The filter's own writes, and the values it gave back, match the copy; only the user's
    // own change differs from it.
    if (!saved->m_liveValuesMayBeFilters) {
        const std::optional<QVariant> kept = saved->m_store.value(saved->m_storeKey);
        if (kept && kept->toByteArray() != saved->liveValuesText())
            saved->m_store.lowerCrashFlag();
    }
    // Each key's own change is still announced.
    return FALSE;
}

// QJsonObject sorts its keys, so equal values give equal bytes and the copy can be compared as
// plain text.
QByteArray SavedUserSettings::liveValuesText() const
{
    QJsonObject values;
    for (const Group &group : std::as_const(m_groups)) {
        for (const QString &key : group.keys) {
            // Null means the key is at its default. A value the user set is returned even when it
            // equals the default.
            const GVariantPtr userValue(
                g_settings_get_user_value(group.settings, key.toUtf8().constData()));
            if (!userValue) {
                values.insert(key, QJsonValue::Null);
                continue;
            }
            // FALSE leaves out type annotations: an unsigned 5 is stored as "5", not "uint32 5".
            // parseForKey gets the type back from the schema.
            const GCharPtr text(g_variant_print(userValue.get(), FALSE));
            values.insert(key, QString::fromUtf8(text.get()));
        }
    }
    return QJsonDocument(values).toJson(QJsonDocument::Compact);
}

bool SavedUserSettings::keepOnce()
{
    const std::optional<QVariant> kept = m_store.value(m_storeKey);
    if (m_liveValuesMayBeFilters && kept)
        return true;
    const QByteArray current = liveValuesText();
    // An equal copy counts as on disk only if the store has no unsaved changes; otherwise it is
    // written.
    const bool onDisk = (kept && kept->toByteArray() == current && !m_store.hasUnsavedChanges()) ||
                        m_store.write(m_storeKey, current);
    // Set only on success, because restore and hasKeptCopy act on it.
    if (onDisk)
        m_liveValuesMayBeFilters = true;
    return onDisk;
}

void SavedUserSettings::restore()
{
    if (!hasKeptCopy())
        return;
    const std::optional<QVariant> kept = m_store.value(m_storeKey);
    const QJsonObject values = QJsonDocument::fromJson(kept->toByteArray()).object();
    for (const Group &group : std::as_const(m_groups)) {
        for (const QString &key : group.keys) {
            const QByteArray name = key.toUtf8();
            const QJsonValue value = values.value(key);
            // Null, or a key missing from the copy, means the user had set no value, so the key
            // goes back to its default.
            if (!value.isString()) {
                g_settings_reset(group.settings, name.constData());
                continue;
            }
            const GVariantPtr parsed = parseForKey(group.settings, name, value.toString().toUtf8());
            if (!parsed) {
                qCWarning(lcSystemColorFilter, "Could not restore the saved value of \"%s\"",
                          name.constData());
                // Without the reset the filter's own value would stay in place.
                g_settings_reset(group.settings, name.constData());
                continue;
            }
            g_settings_set_value(group.settings, name.constData(), parsed.get());
        }
    }
    // Cleared only after the loop. A change event arriving halfway would otherwise find a partly
    // restored set and take it for the user's change.
    m_liveValuesMayBeFilters = false;
}

bool SavedUserSettings::hasKeptCopy() const
{
    // The copy stays in the store after a restore, so its presence alone does not show that the
    // filter may be on.
    return m_liveValuesMayBeFilters && m_store.value(m_storeKey).has_value();
}

std::optional<QString> SavedUserSettings::keptValue(const QString &key) const
{
    const std::optional<QVariant> kept = m_store.value(m_storeKey);
    if (!kept)
        return std::nullopt;
    // Strings come back in GVariant spelling, with their quotes.
    const QJsonValue value = QJsonDocument::fromJson(kept->toByteArray()).object().value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}
