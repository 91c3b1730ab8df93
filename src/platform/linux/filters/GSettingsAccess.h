// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/common/GLibPtr.h"

#include <QStringList>

using GSettingsHandle = GObjectPtr<GSettings>;

// The settings of an installed schema that has every given key, or null. GLib aborts the
// process when settings are created for a schema it does not know, so the schema is looked
// up first; an older schema version without one of the keys counts as missing too.
GSettingsHandle openInstalledSettings(const char *schemaId, const QStringList &keys);
