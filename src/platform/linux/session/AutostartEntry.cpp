// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/AutostartEntry.h"

#include "platform/linux/session/AutostartLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Characters that make the desktop's launcher split or expand an argument unless quoted.
bool needsQuotes(const QString &argument)
{
    // The percent sign is missing here on purpose: quotedArgument() doubles it whether or not the
    // argument is quoted.
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    // Without quotes an empty argument would vanish between the spaces that join the fields.
    if (argument.isEmpty())
        return true;
    for (QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

// Turns one argument into one field of the Exec line: /opt/my app/run becomes "/opt/my app/run"
// with its quotes, and 50% becomes 50%% without any.
QString quotedArgument(const QString &argument)
{
    QString field;
    if (needsQuotes(argument)) {
        field += u'"';
        for (QChar c : argument) {
            // These four keep a special meaning inside double quotes, so each gets a backslash;
            // the other reserved characters need the quotes alone.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                field += u'\\';
            field += c;
        }
        field += u'"';
    } else {
        field = argument;
    }
    // A lone % would be read as a field code (%f, %u, ...).
    field.replace(u'%', QStringLiteral("%%"));
    return field;
}

// The general escaping of string values, which the launcher undoes before it reads quotes.
QString escapedValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return escaped;
}

bool hasControlCharacters(const QString &text)
{
    // A newline (0x0A) would end the value and begin another line of the entry; a tab (0x09) is
    // refused as well.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

} // namespace

AutostartEntry::AutostartEntry(QString folder, QString desktopId, QString program)
    : m_folder(std::move(folder)), m_desktopId(std::move(desktopId)), m_program(std::move(program))
{}

// The application object must exist and the desktop file name be set by now, since both are read
// here once and kept.
AutostartEntry::AutostartEntry()
    : AutostartEntry(userAutostartFolder(), QGuiApplication::desktopFileName(),
                     QCoreApplication::applicationFilePath())
{}

QString AutostartEntry::userAutostartFolder()
{
    // The generic location is the config folder all programs share, which the desktop reads; the
    // application's own config folder would go unnoticed.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString AutostartEntry::path() const
{
    return m_folder + u'/' + m_desktopId + QStringLiteral(".desktop");
}

QString AutostartEntry::execLine(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty() || hasControlCharacters(program))
        return {};
    QStringList fields{quotedArgument(program)};
    for (const QString &argument : arguments)
        fields.append(quotedArgument(argument));
    // The second escaping runs over the finished line. The argument a\b is first quoted as "a\\b"
    // and then written as "a\\\\b"; the launcher undoes the two layers in the opposite order.
    return escapedValue(fields.join(u' '));
}

bool AutostartEntry::isEnabled() const
{
    // A missing or unreadable file counts as switched off.
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The desktops skip an entry that is hidden or switched off, whoever wrote it; only the
    // main group counts, and later keys win as they do for the desktops' own readers.
    bool inMainGroup = false;
    // An entry with neither of the two keys below is on, as its mere presence starts the program.
    bool enabled = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        // Comment lines need no case of their own: without an equals sign they are skipped here,
        // and "#Hidden=true" yields the key "#Hidden", which matches nothing.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden"))
            enabled = enabled && value != QLatin1String("true");
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            enabled = enabled && value != QLatin1String("false");
    }
    return enabled;
}

bool AutostartEntry::setEnabled(bool enabled)
{
    if (!enabled) {
        // An entry that is already gone counts as success, so switching off twice is harmless.
        if (!QFile::exists(path()) || QFile::remove(path()))
            return true;
        qCWarning(lcAutostart, "Could not remove %s", qPrintable(path()));
        return false;
    }
    // Built before anything touches the disk, so a path that cannot be written leaves the folder
    // and an existing entry as they were.
    const QString exec = execLine(m_program, {QStringLiteral("--background")});
    if (exec.isEmpty()) {
        qCWarning(lcAutostart, "The program's path cannot be written into an autostart entry");
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        qCWarning(lcAutostart, "Could not create %s", qPrintable(m_folder));
        return false;
    }
    // Written whole or not at all: a half-written entry would start nothing, or something else.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCWarning(lcAutostart, "Could not write %s", qPrintable(path()));
        return false;
    }
    // The three values go in with a single arg() call, so a "%1" inside the program's path is not
    // taken for a placeholder. TryExec is a plain path, not a command line: it gets the general
    // escaping but neither quotes nor doubled percent signs.
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Hushtone\n"
                       "Comment=Takes the colour out of the screen while distracting "
                       "applications or websites are in front\n"
                       "Icon=%1\n"
                       "TryExec=%2\n"
                       "Exec=%3\n"
                       "Terminal=false\n"
                       "X-GNOME-Autostart-enabled=true\n")
            .arg(m_desktopId, escapedValue(m_program), exec);
    // The result is not checked here because QSaveFile remembers a failed write and makes commit()
    // fail; the previous entry then stays in place.
    file.write(text.toUtf8());
    if (!file.commit()) {
        qCWarning(lcAutostart, "Could not write %s", qPrintable(path()));
        return false;
    }
    return true;
}
