// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/DesktopApplications.h"

#include <algorithm>
#include <optional>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The keys of the [Desktop Entry] group; later groups (actions) are not read.
QHash<QString, QString> readEntryGroup(const QString &path)
{
    // A file that cannot be opened gives an empty hash, which readApplication() then turns down
    // because it has no Type.
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream stream(&file);
    bool inEntry = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Once the wanted group has begun, the next header of whatever name ends the reading;
            // groups that come before it are passed over.
            if (inEntry)
                break;
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Drops lines ahead of the group, lines without "=" (index -1) and lines whose key is
        // empty (index 0).
        if (!inEntry || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first value of a repeated key wins.
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

// A missing key reads as an empty string and so counts as false.
bool isTrue(const QHash<QString, QString> &keys, const QString &key)
{
    return keys.value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Name[ll_CC], then Name[ll], then Name.
QString localizedName(const QHash<QString, QString> &keys)
{
    // With the locale de_DE the keys tried are Name[de_DE], Name[de] and Name; an empty value
    // counts as missing and falls through to the next.
    const QString locale = QLocale().name();
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    for (const QString &key : {QStringLiteral("Name[%1]").arg(locale),
                               QStringLiteral("Name[%1]").arg(language), QStringLiteral("Name")}) {
        const QString value = keys.value(key);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Gives nothing for an entry that must not be listed. An entry without a usable name is still
// listed, under its id.
std::optional<DesktopApplication> readApplication(const QString &id, const QString &path)
{
    const QHash<QString, QString> keys = readEntryGroup(path);
    if (keys.value(QStringLiteral("Type")) != QLatin1String("Application") ||
        isTrue(keys, QStringLiteral("NoDisplay")) || isTrue(keys, QStringLiteral("Hidden")))
        return std::nullopt;
    QString name = localizedName(keys);
    if (name.isEmpty())
        name = id;
    return DesktopApplication{id, name, keys.value(QStringLiteral("Icon"))};
}

} // namespace

QList<DesktopApplication> installedDesktopApplications()
{
    QList<DesktopApplication> applications;
    // An id seen in a folder of higher precedence shadows the same id further down, even
    // when that entry hides the application.
    QSet<QString> seen;
    // Qt lists these folders from the highest precedence to the lowest, which the shadowing by id
    // depends on.
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        const QDir root(folder);
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        QStringList paths;
        while (files.hasNext())
            paths.append(files.next());
        // The iterator promises no order. Sorting settles which file wins when two paths in one
        // folder give the same id: a-b.desktop comes before a/b.desktop, and both become "a-b".
        paths.sort();
        for (const QString &path : paths) {
            QString id = root.relativeFilePath(path);
            // The name filter lets only files with this suffix through, so the eight characters
            // are there to cut. kde/viewer.desktop becomes "kde/viewer" here and "kde-viewer"
            // after the replacement.
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (std::optional<DesktopApplication> application = readApplication(id, path))
                applications.append(*application);
        }
    }
    // Being stable, the sort leaves applications with equal names in folder order, then path
    // order.
    std::stable_sort(applications.begin(), applications.end(),
                     [](const DesktopApplication &a, const DesktopApplication &b) {
                         return a.name.localeAwareCompare(b.name) < 0;
                     });
    return applications;
}
