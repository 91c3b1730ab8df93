#include "model/DefaultsStore.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSettings, "AppSettings")
}

DefaultsStore::DefaultsStore()
    : settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("hushtone"),
               QStringLiteral("hushtone"))
{}

DefaultsStore::DefaultsStore(const QString &iniPath) : settings(iniPath, QSettings::IniFormat) {}

bool DefaultsStore::isUnreadable(const QStringList &expectedKeys) const
{
    const QFileInfo file(settings.fileName());
    if (!file.exists() || file.size() == 0)
        return false;
    for (const QString &key : expectedKeys) {
        if (settings.contains(key))
            return false;
    }
    return true;
}

std::optional<QVariant> DefaultsStore::value(const QString &key) const
{
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key);
}

std::optional<bool> DefaultsStore::boolValue(const QString &key) const
{
    const std::optional<QVariant> stored = value(key);
    if (!stored)
        return std::nullopt;
    if (stored->typeId() == QMetaType::Bool)
        return stored->toBool();
    if (stored->typeId() == QMetaType::QString) {
        const QString text = stored->toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

bool DefaultsStore::write(const QString &key, const QVariant &newValue)
{
    settings.setValue(key, newValue);
    return flush(key);
}

void DefaultsStore::remove(const QString &key)
{
    settings.remove(key);
    flush(key);
}

bool DefaultsStore::flush(const QString &key)
{
    settings.sync();
    // QSettings reports a junk file it replaced as a format error; only an access error
    // means the value did not reach the disk.
    if (settings.status() != QSettings::AccessError)
        return true;
    if (!keysReportedUnwritable.contains(key)) {
        keysReportedUnwritable.insert(key);
        qCCritical(lcSettings, "Could not write \"%s\" to %s; keeping it in memory only",
                   qPrintable(key), qPrintable(settings.fileName()));
    }
    return false;
}
