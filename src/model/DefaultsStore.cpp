#include "model/DefaultsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {
Q_LOGGING_CATEGORY(lcSettings, "AppSettings")

QString userIniPath()
{
    // Opening the store only reads the file's lines; values are decoded when first read.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("hushtone"),
                     QStringLiteral("hushtone"))
        .fileName();
}

// Everything this program stores decodes from plain text, except the install date, a
// date-time variant. Qt trusts the sizes inside any other serialised variant and can try to
// allocate gigabytes for one, so a damaged or foreign file could stop every launch. Such
// values become the text they spell (the "@@" escape), which nothing here reads.
bool defuseForeignVariants(const QString &path)
{
    static const QByteArray marker = QByteArrayLiteral("@Variant(");
    static const QByteArray dateTime = QByteArrayLiteral("@Variant(\\0\\0\\0\\x10");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = file.readAll();
    file.close();
    bool changed = false;
    for (qsizetype at = content.indexOf(marker); at >= 0; at = content.indexOf(marker, at + 1)) {
        qsizetype before = at - 1;
        while (before >= 0 && (content.at(before) == ' ' || content.at(before) == '\t'))
            --before;
        const bool startsValue =
            before >= 0 &&
            (content.at(before) == '=' || content.at(before) == ',' || content.at(before) == '"');
        if (!startsValue || QByteArrayView(content).sliced(at).startsWith(dateTime))
            continue;
        content.insert(at, '@');
        ++at;
        changed = true;
    }
    if (!changed)
        return false;
    QSaveFile rewritten(path);
    if (!rewritten.open(QIODevice::WriteOnly) || rewritten.write(content) != content.size() ||
        !rewritten.commit()) {
        qCCritical(lcSettings, "Could not rewrite values of unknown type in %s", qPrintable(path));
        return false;
    }
    qCWarning(lcSettings, "Values of unknown type in %s are kept as text", qPrintable(path));
    return true;
}
// QSettings guards each write with "<file>.lock", which names its owner in the same call
// that creates it. A process killed between the two leaves the file empty, and QLockFile then
// waits until it is 30 seconds old before it takes it over: the next launch would stall that
// long on its first write. Only one instance of the program runs, so an empty lock found
// when the store opens has no owner left.
void removeAbandonedLock(const QString &path)
{
    const QFileInfo lock(path + QStringLiteral(".lock"));
    if (lock.exists() && lock.size() == 0)
        QFile::remove(lock.filePath());
}

bool prepareFile(const QString &path)
{
    removeAbandonedLock(path);
    return defuseForeignVariants(path);
}

} // namespace

DefaultsStore::DefaultsStore() : DefaultsStore(userIniPath()) {}

DefaultsStore::DefaultsStore(const QString &iniPath)
    : foreignValuesDefused(prepareFile(iniPath)), settings(iniPath, QSettings::IniFormat)
{}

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
