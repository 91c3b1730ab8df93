// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

// Private XDG data directories for GIO: "home" for the user's entries and "system" for
// the system's. Create it before the first GIO call of the process, which fixes the
// directories GIO reads for good.
class DesktopEntryFixture {
public:
    DesktopEntryFixture() : originalDataDirs(qgetenv("XDG_DATA_DIRS"))
    {
        if (originalDataDirs.isEmpty())
            originalDataDirs = "/usr/local/share:/usr/share";
        QDir(m_root.path()).mkpath(QStringLiteral("home/applications"));
        QDir(m_root.path()).mkpath(QStringLiteral("system/applications"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("home"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path(QStringLiteral("system"))));
    }

    // XDG_DATA_DIRS as it was, for programs that need the system's themes and data.
    QByteArray originalDataDirs;

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // Writes "<id>.desktop" with the given lines below the [Desktop Entry] header; returns
    // its path.
    QString addEntry(const QString &id, const QStringList &lines, bool system = false) const
    {
        const QString file =
            path(QStringLiteral("%1/applications/%2.desktop")
                     .arg(system ? QStringLiteral("system") : QStringLiteral("home"), id));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(file));
        out.write("[Desktop Entry]\nType=Application\n");
        if (!lines.join('\n').contains(QLatin1String("Name=")))
            out.write(QStringLiteral("Name=%1\n").arg(id).toUtf8());
        for (const QString &line : lines)
            out.write(line.toUtf8() + '\n');
        return file;
    }

private:
    QTemporaryDir m_root;
};
