#pragma once

#include <functional>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

// Small pieces the tests and harnesses share inside the private session of
// run-in-session.sh.

// Installs a minimal desktop entry "<id>.desktop" in the session's XDG_DATA_HOME; answers
// whether it was written.
inline bool addDesktopEntry(const QString &id)
{
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(folder);
    QFile entry(folder + u'/' + id + QStringLiteral(".desktop"));
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    return entry.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true\n") >
           0;
}

// A GSettings value as a second process (another program on the desktop) reads it.
inline QString gsettingsValue(const QString &schema, const QString &key)
{
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    gsettings.waitForFinished(5000);
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

// Takes GNOME Shell's name on the private bus, which is what tells the program it runs on
// GNOME; a connection of its own keeps it until the process ends.
inline bool claimGnomeShellName()
{
    QDBusConnection shell =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    return shell.registerService(QStringLiteral("org.gnome.Shell"));
}

// GNOME Shell's magnifier switch, which the GNOME filter turns on and off.
inline QString magnifierEnabled()
{
    return gsettingsValue(QStringLiteral("org.gnome.desktop.a11y.applications"),
                          QStringLiteral("screen-magnifier-enabled"));
}

// The crash flag "colorFilterMayBeOn" as the program's next launch reads it from its file
// beside the settings file: "true", "false", or empty when there is none.
inline QString storedCrashFlag(const QString &iniPath)
{
    QString flagPath = iniPath;
    flagPath.replace(QStringLiteral(".ini"), QStringLiteral(".colorFilterMayBeOn"));
    QFile file(flagPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QString();
}

// Switches GNOME Shell's magnifier off again, so a failed case leaves the next one no gray
// screen to start from.
inline void switchMagnifierOff()
{
    QProcess::execute(QStringLiteral("gsettings"),
                      {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.a11y.applications"),
                       QStringLiteral("screen-magnifier-enabled"), QStringLiteral("false")});
}

// Runs the event loop until the condition holds; false when it did not within the time.
inline bool processEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop for a moment after the program's pieces are gone, so that a polling
// task they cancelled (waiting on its pause or on a read the reader queue has since
// finished) runs to its end instead of being left suspended at exit.
inline void letCancelledTasksEnd()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
