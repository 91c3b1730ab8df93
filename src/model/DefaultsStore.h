#pragma once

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

    QString path() const { return settings.fileName(); }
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

private:
    bool flush(const QString &key);

    // Declared before settings: the file is made safe to open before QSettings opens it.
    bool foreignValuesDefused;
    QSettings settings;
    QSet<QString> keysReportedUnwritable;
};
