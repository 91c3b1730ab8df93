// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"

#include "model/AppSettingsLog.h"

#include <cerrno>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace {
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
        qCCritical(lcAppSettings, "Could not rewrite values of unknown type in %s",
                   qPrintable(path));
        return false;
    }
    qCWarning(lcAppSettings, "Values of unknown type in %s are kept as text", qPrintable(path));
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

// QSettings says only that it could not write. A probe in the same folder finds the system's
// reason (a full disk, a read-only folder) for the log and the main window.
QString reasonWritesFail(const QString &path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("a folder is in its place");
    QByteArray probe = QFile::encodeName(file.absolutePath() + QStringLiteral("/.hushtone-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const char block[4096] = {};
    errno = 0;
    const bool written = ::write(fd, block, sizeof block) == ssize_t(sizeof block);
    const int error = errno != 0 ? errno : ENOSPC;
    ::close(fd);
    ::unlink(probe.constData());
    if (!written)
        return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("the file could not be replaced");
}

// The flag lives beside the settings file, named after it.
QString crashFlagPath(const QString &iniPath)
{
    const QFileInfo ini(iniPath);
    return ini.absolutePath() + u'/' + ini.completeBaseName() +
           QStringLiteral(".colorFilterMayBeOn");
}

const QString keyMayBeOn = QStringLiteral("colorFilterMayBeOn");

bool prepareFile(const QString &path)
{
    removeAbandonedLock(path);
    return defuseForeignVariants(path);
}

} // namespace

DefaultsStore::DefaultsStore() : DefaultsStore(userIniPath()) {}

DefaultsStore::DefaultsStore(const QString &iniPath)
    : m_foreignValuesDefused(prepareFile(iniPath)), m_settings(iniPath, QSettings::IniFormat),
      m_crashFlag(crashFlagPath(iniPath))
{
    // Earlier versions kept the flag in the settings file. Raised there, it still means that
    // the filter may be on, whatever the file of its own says.
    m_flagInSettingsFile = boolValue(keyMayBeOn).value_or(false);
    m_crashFlagAtOpen = m_flagInSettingsFile || m_crashFlag.storedAtOpen().value_or(false);
}

bool DefaultsStore::isUnreadable(const QStringList &expectedKeys) const
{
    const QFileInfo file(m_settings.fileName());
    if (!file.exists() || file.size() == 0)
        return false;
    for (const QString &key : expectedKeys) {
        if (m_settings.contains(key))
            return false;
    }
    return true;
}

std::optional<QVariant> DefaultsStore::value(const QString &key) const
{
    if (!m_settings.contains(key))
        return std::nullopt;
    return m_settings.value(key);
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

bool DefaultsStore::write(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    return flush(key);
}

void DefaultsStore::remove(const QString &key)
{
    m_settings.remove(key);
    flush(key);
}

bool DefaultsStore::flush(const QString &key)
{
    m_settings.sync();
    // QSettings reports a junk file it replaced as a format error; only an access error
    // means the value did not reach the disk.
    if (m_settings.status() != QSettings::AccessError) {
        m_settingsFailure.reset();
        return true;
    }
    m_settingsFailure =
        WriteFailure{m_settings.fileName(), reasonWritesFail(m_settings.fileName())};
    if (!m_keysReportedUnwritable.contains(key)) {
        m_keysReportedUnwritable.insert(key);
        qCCritical(lcAppSettings, "Could not write \"%s\" to %s (%s); keeping it in memory only",
                   qPrintable(key), qPrintable(m_settings.fileName()),
                   qPrintable(m_settingsFailure->reason));
    }
    return false;
}

std::optional<WriteFailure> DefaultsStore::writeFailure() const
{
    return m_flagFailure ? m_flagFailure : m_settingsFailure;
}

bool DefaultsStore::raiseCrashFlag()
{
    m_flagFailure = m_crashFlag.raise();
    if (!m_flagFailure)
        return true;
    qCCritical(lcAppSettings, "Could not write \"%s\" to %s (%s)", qPrintable(keyMayBeOn),
               qPrintable(m_flagFailure->path), qPrintable(m_flagFailure->reason));
    return false;
}

void DefaultsStore::lowerCrashFlag()
{
    m_crashFlag.lowerLater();
    forgetFlagInSettingsFile();
}

void DefaultsStore::lowerCrashFlagNow()
{
    m_crashFlag.lower();
    forgetFlagInSettingsFile();
}

void DefaultsStore::forgetFlagInSettingsFile()
{
    // Once per settings file written by an earlier version, so that the flag it holds does
    // not make every later launch think the filter may be on.
    if (!m_flagInSettingsFile)
        return;
    m_flagInSettingsFile = false;
    remove(keyMayBeOn);
}
