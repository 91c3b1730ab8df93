// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gio/gio.h>
#include <memory>

// Owning pointers for what GLib and GIO hand to the caller ("transfer full"), each released
// the way its kind must be. Members and early returns then cannot leak or free twice.

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
// Any GObject: GSettings, GDesktopAppInfo, GAppLaunchContext, GAppInfoMonitor, …
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GLibFree {
    void operator()(gchar *text) const { g_free(text); }
    void operator()(gchar **texts) const { g_strfreev(texts); }
    void operator()(GVariant *value) const { g_variant_unref(value); }
    void operator()(GKeyFile *keys) const { g_key_file_free(keys); }
    void operator()(GSettingsSchema *schema) const { g_settings_schema_unref(schema); }
    void operator()(GSettingsSchemaKey *key) const { g_settings_schema_key_unref(key); }
};
// A string GLib allocated (g_free).
using GCharPtr = std::unique_ptr<gchar, GLibFree>;
// A NULL-terminated string vector (g_strfreev).
using GStrvPtr = std::unique_ptr<gchar *, GLibFree>;
// A non-floating GVariant reference.
using GVariantPtr = std::unique_ptr<GVariant, GLibFree>;
using GKeyFilePtr = std::unique_ptr<GKeyFile, GLibFree>;
using GSettingsSchemaPtr = std::unique_ptr<GSettingsSchema, GLibFree>;
using GSettingsSchemaKeyPtr = std::unique_ptr<GSettingsSchemaKey, GLibFree>;
