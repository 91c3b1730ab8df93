// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// Small pieces the tests and harnesses share inside the private session of
// run-in-session.sh.

// Whether this runs inside run-in-session.sh, whose folders of its own keep the user's settings
// and desktop out of the test's reach; says which folder is not when it does not.
inline bool insidePrivateSession()
{
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        if (!qEnvironmentVariable(name).contains(QStringLiteral("hushtone-session"))) {
            qCritical("%s is not the private session's: run the test through run-in-session.sh",
                      name);
            return false;
        }
    }
    return true;
}

// The program's settings file in the session's XDG_CONFIG_HOME, where it finds it itself.
inline QString sessionIniPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
}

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

// Takes a well-known name on the private bus for a stand-in. A stand-in without its name
// leaves the test talking to whatever holds it instead, so a refusal says who that is.
inline bool ownBusName(const QDBusConnection &bus, const QString &name)
{
    QDBusConnectionInterface *busInterface = bus.interface();
    if (!busInterface) {
        qCritical("stand-in for %s: not connected to the private bus", qPrintable(name));
        return false;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        busInterface->registerService(name, QDBusConnectionInterface::DontQueueService,
                                      QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return true;
    const QDBusReply<uint> holder = busInterface->servicePid(name);
    qCritical("stand-in for %s could not own its name on the private bus: %s", qPrintable(name),
              holder.isValid()
                  ? qPrintable(QStringLiteral("process %1 holds it").arg(holder.value()))
                  : qPrintable(reply.error().message()));
    return false;
}

// The process that owns a name on the private session bus, or 0 when none does.
inline qint64 busNameOwner(const QString &name)
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(name);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

// Takes GNOME Shell's name on the private bus, which is what tells the program it runs on
// GNOME; a connection of its own keeps it until the process ends.
inline bool claimGnomeShellName()
{
    return ownBusName(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell")),
        QStringLiteral("org.gnome.Shell"));
}

// Readies the private session for the real program on GNOME: GNOME Shell's name is taken and
// the settings file's folder made.
inline bool prepareGnomeSession()
{
    return insidePrivateSession() && claimGnomeShellName() &&
           QDir().mkpath(QFileInfo(sessionIniPath()).path());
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

// True once the process has mapped a window of its own on the private X server.
inline bool hasWindow(const QProcess &process)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--pid"), QString::number(process.processId())});
    xdotool.waitForFinished(5000);
    return !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

// Ends a process a failed case left running, so the next case starts without it.
inline void killIfRunning(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished();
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
