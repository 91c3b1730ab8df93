// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CrashFlagFile.h"
#include "model/WriteFailure.h"

#include <optional>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariant>

// The user-defaults store: an INI file under the XDG config directory. Every write is
// flushed to disk at once; a failed write is logged once per key and otherwise ignored,
// so the program keeps working from memory when the directory cannot be written.
class DefaultsStore {
public:
    // The store at the standard location for this user.
    DefaultsStore();
    // The store in the given INI file.
    explicit DefaultsStore(const QString &iniPath);

    DefaultsStore(const DefaultsStore &) = delete;
    DefaultsStore &operator=(const DefaultsStore &) = delete;

    QString path() const { return m_settings.fileName(); }
    // True when the file exists and holds text but none of the given keys could be read
    // from it: it is not ours to overwrite until the user changes something.
    bool isUnreadable(const QStringList &expectedKeys) const;

    std::optional<QVariant> value(const QString &key) const;
    // A boolean as QSettings stores it in INI files (the words true / false).
    std::optional<bool> boolValue(const QString &key) const;

    // Writes and flushes the key; answers whether it reached the disk.
    bool write(const QString &key, const QVariant &value);
    bool writeBool(const QString &key, bool value) { return write(key, QVariant(value)); }
    void remove(const QString &key);

    // Why the settings or the crash flag last failed to reach the disk; none while they do.
    std::optional<WriteFailure> writeFailure() const;
    // True while a value written to the store is only in memory.
    bool hasUnsavedChanges() const { return m_settingsFailure.has_value(); }

    // The crash flag "colorFilterMayBeOn": the filter may be on because this program switched
    // it on. As the previous run left it, also when that run kept it in the settings file.
    bool crashFlagAtOpen() const { return m_crashFlagAtOpen; }
    // Raises the flag and answers once it is on disk; false, with the failure logged and
    // recorded, when it could not be written. A flag still raised is not written again.
    bool raiseCrashFlag();
    // Lowers the flag off the calling thread; a raise made meanwhile wins.
    void lowerCrashFlag();
    // Lowers the flag and answers once it is on disk, for a process about to end.
    void lowerCrashFlagNow();

private:
    bool flush(const QString &key);
    void forgetFlagInSettingsFile();

    // Declared before settings: the file is made safe to open before QSettings opens it.
    bool m_foreignValuesDefused;
    QSettings m_settings;
    QSet<QString> m_keysReportedUnwritable;
    CrashFlagFile m_crashFlag;
    bool m_flagInSettingsFile = false;
    bool m_crashFlagAtOpen = false;
    std::optional<WriteFailure> m_settingsFailure;
    std::optional<WriteFailure> m_flagFailure;
};
