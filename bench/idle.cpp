// SPDX-License-Identifier: GPL-3.0-or-later
// Idle cost of the real program: its CPU time and its threads' wakeups (context switches)
// while an ordinary application is in front, then while a supported browser's window is in
// front (Debian's Chromium on a blank page), so that the browser watcher polls. Runs in a private X
// server and session bus (bench/run-idle.sh) with a stand-in GNOME Shell name, like the end-to-end
// tests.
//   bench_idle <hushtone binary>    HUSHTONE_IDLE_SECONDS per phase (600)
#include "model/AppSettings.h"
#include "platform/TestWindowManager.h"
#include "support/PrivateSession.h"

#include <csignal>
#include <cstdio>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// CPU time comes from the kernel's tick counts (10 ms each here), kept for the whole process
// including threads that have ended: over a 10-minute phase that resolves 0.002 %. Wakeups
// are the context switches of each thread, matched by thread id between two readings, so
// a thread that starts counts from zero and one that ends counts what it did before.
struct Usage {
    qint64 cpuNanoseconds = 0;
    QHash<QString, qint64> contextSwitchesByThread;
    QHash<QString, QString> threadNames;
};

Usage usageOf(qint64 pid)
{
    Usage usage;
    // utime and stime, the 14th and 15th fields, counted after the command's parenthesis.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
        usage.cpuNanoseconds = ticks * 1000000000 / ::sysconf(_SC_CLK_TCK);
    }
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        qint64 switches = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        usage.contextSwitchesByThread.insert(task, switches);
        QFile name(tasks + u'/' + task + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly))
            usage.threadNames.insert(task, QString::fromUtf8(name.readAll().trimmed()));
    }
    return usage;
}

// The machine's load over the last 1, 5 and 15 minutes: on a shared machine other work
// preempts the program's threads, and each preemption counts as a wakeup.
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.mid(0, 3).join(' ');
}

qint64 switchesBetween(const Usage &before, const Usage &after)
{
    qint64 total = 0;
    for (auto thread = after.contextSwitchesByThread.cbegin();
         thread != after.contextSwitchesByThread.cend(); ++thread)
        total += thread.value() - before.contextSwitchesByThread.value(thread.key(), 0);
    return total;
}

void wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void measure(const char *phase, qint64 pid, int seconds)
{
    const Usage before = usageOf(pid);
    QElapsedTimer clock;
    clock.start();
    wait(seconds * 1000);
    const Usage after = usageOf(pid);
    const double elapsed = double(clock.nsecsElapsed());
    const qint64 switches = switchesBetween(before, after);
    std::printf(
        "%s: %d s, CPU %.4f %% (%.1f ms), %.2f wakeups/s (%lld) over %lld threads, "
        "load %s\n",
        phase, seconds, 100.0 * double(after.cpuNanoseconds - before.cpuNanoseconds) / elapsed,
        double(after.cpuNanoseconds - before.cpuNanoseconds) / 1e6,
        double(switches) / (elapsed / 1e9), static_cast<long long>(switches),
        static_cast<long long>(after.contextSwitchesByThread.size()), loadAverage().constData());
    // Which threads wake, by name, so that a change can be traced to its part.
    QMap<QString, qint64> byName;
    for (auto thread = after.contextSwitchesByThread.cbegin();
         thread != after.contextSwitchesByThread.cend(); ++thread)
        byName[after.threadNames.value(thread.key())] +=
            thread.value() - before.contextSwitchesByThread.value(thread.key(), 0);
    for (auto thread = byName.cbegin(); thread != byName.cend(); ++thread) {
        if (thread.value() > 0)
            std::printf("    %-16s %.2f/s\n", qPrintable(thread.key()),
                        double(thread.value()) / (elapsed / 1e9));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 ||
        qEnvironmentVariable("XDG_CONFIG_HOME").indexOf(QStringLiteral("hushtone-session")) < 0) {
        std::fprintf(stderr, "run me through bench/run-idle.sh\n");
        return 2;
    }
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("HUSHTONE_IDLE_SECONDS", &ok);
    if (!ok || seconds <= 0)
        seconds = 600;

    if (!claimGnomeShellName())
        qFatal("cannot take GNOME Shell's name on the private bus");
    if (!addDesktopEntry(QStringLiteral("org.example.Editor")))
        qFatal("cannot write the desktop entry");
    {
        const QString iniPath =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
        QDir().mkpath(QFileInfo(iniPath).path());
        AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
        settings.setHasCompletedOnboarding(true);
        settings.setVisibility(AppVisibility::menuBarOnly);
        settings.setAppBundleIds({QStringLiteral("org.example.Listed")});
        settings.setWebsiteHosts({QStringLiteral("example.com")});
    }

    TestWindowManager windowManager;
    const xcb_window_t editor =
        windowManager.createWindow({.gtkApplicationId = "org.example.Editor"});
    windowManager.setClientList({editor});
    windowManager.activate({editor});

    // Accessibility on, as after the user's consent, so that the browser is read.
    QProcess::execute(
        QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
         QStringLiteral("org.a11y.Bus"), QStringLiteral("--object-path"),
         QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
         QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("org.a11y.Status"),
         QStringLiteral("IsEnabled"), QStringLiteral("<true>")});

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QString::fromLocal8Bit(argv[1]), QStringList());
    if (!program.waitForStarted())
        return 1;
    const qint64 pid = program.processId();
    wait(5000);
    measure("no browser in front", pid, seconds);

    // Debian's Chromium, started as the program's help tells users to (accessibility on),
    // on a blank page: the watcher polls its front tab every second.
    QTemporaryDir profile;
    QProcess chromium;
    chromium.start(QStringLiteral("chromium"),
                   {QStringLiteral("--no-sandbox"), QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-background-networking"),
                    QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                    QStringLiteral("--force-renderer-accessibility"),
                    QStringLiteral("--user-data-dir=") + profile.path(),
                    QStringLiteral("about:blank")});
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"),
                  QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                  QStringLiteral("chromium")});
    if (!search.waitForFinished(60000)) {
        std::fprintf(stderr, "Chromium showed no window\n");
        return 1;
    }
    const xcb_window_t browser =
        xcb_window_t(search.readAllStandardOutput().trimmed().split('\n').last().toUInt());
    windowManager.setClientList({editor, browser});
    windowManager.activate({browser});
    wait(5000);
    measure("Chromium in front, polling", pid, seconds);

    ::kill(pid_t(pid), SIGTERM);
    program.waitForFinished(15000);
    chromium.terminate();
    chromium.waitForFinished(15000);
    return program.exitCode();
}
