// SPDX-License-Identifier: GPL-3.0-or-later
// Cold start of the real program to its main window on screen, and its resident memory with
// the window open, after it was closed and when started in the background (tray only),
// beside a bare Qt tray program measured the same way in the same run; once as on a desktop
// without GNOME Shell and once with a process owning GNOME Shell's name on the bus, which
// sends the program down its GNOME paths. Runs on a private X server and session bus
// (bench/run-startup.sh). With HUSHTONE_STARTUP_SMAPS set to a folder, the last round leaves
// each program's /proc/PID/smaps there, open and closed, to see where the memory goes. Started
// in the background, the program is also timed to the moment it goes quiet. With
// HUSHTONE_STARTUP_APPS set to a number, that many applications are installed in the session
// and listed, so the start builds their tiles; `--prepare` only sets the session up so, for a
// profiler to start the program itself.
#include "ListedApps.h"
#include "model/AppSettings.h"
#include "support/MappedWindowWatch.h"
#include "support/XcbRoundTrips.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Between looks at the X server's events while a window is awaited.
void pauseBriefly()
{
    QThread::usleep(200);
}

// Asks the server for the window's state instead of waiting for its unmap event: a window
// destroyed on close, or one whose title changed, is then seen to have gone as well.
bool waitUntilUnmapped(xcb_connection_t *connection, xcb_window_t window, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        const bool gone = !reply || reply->map_state != XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        if (gone)
            return true;
        QThread::msleep(5);
    }
    return false;
}

long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void closeWindow(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

// CPU time of the whole process so far, threads that have ended included (a thread that
// works during the start and exits before the window maps still cost the start its time): on
// a machine shared with others it says what the start cost when the wall clock also counts
// waiting for a CPU.
double cpuMilliseconds(qint64 pid)
{
    clockid_t clock;
    timespec spent{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &spent) != 0)
        return 0;
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
}

// Memory settles a while after the window is mapped or closed: fonts, icons and the freed
// heap are handled on the event loop after the first frame.
constexpr unsigned long settleMs = 1000;

void keepMemoryMap(qint64 pid, const QString &path, const char *when)
{
    const QString folder = qEnvironmentVariable("HUSHTONE_STARTUP_SMAPS");
    if (folder.isEmpty())
        return;
    // /proc reports a size of zero, so the map is read to its end rather than copied.
    QFile map(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile kept(QStringLiteral("%1/%2.%3.smaps")
                   .arg(folder, QFileInfo(path).fileName(), QString::fromLatin1(when)));
    if (map.open(QIODevice::ReadOnly) && kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kept.write(map.readAll());
}

struct Figures {
    std::vector<double> startMs;
    std::vector<double> cpuMs;
    std::vector<double> openMb;
    std::vector<double> closedMb;
    std::vector<double> reopenMs;
};

// The window shown again as the desktop's launcher shows it, by starting the program a second
// time: from the second start to the window mapped, all that a closed window let go of
// (its native window, the fonts) made anew.
bool measureReopening(const MappedWindowWatch &watch, const QString &path, Figures &figures)
{
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    second.start(path, QStringList());
    const bool mapped = watch.waitForMapped("Hushtone", 10000, pauseBriefly) != XCB_WINDOW_NONE;
    if (mapped)
        figures.reopenMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    else
        std::fprintf(stderr, "the main window of %s did not open again\n", qPrintable(path));
    second.waitForFinished(10000);
    return mapped;
}

// One cold start to the mapped window, and its memory with the window open and closed; with
// `reopen`, also the window shown again after the close.
bool measureOnce(const MappedWindowWatch &watch, const QString &path, bool last, Figures &figures,
                 bool reopen = false)
{
    xcb_connection_t *connection = watch.connection();
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    program.start(path, QStringList());
    const xcb_window_t window = watch.waitForMapped("Hushtone", 10000, pauseBriefly);
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "the main window of %s never appeared\n", qPrintable(path));
        return false;
    }
    figures.startMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    figures.cpuMs.push_back(cpuMilliseconds(program.processId()));
    bool ok = true;
    QThread::msleep(settleMs);
    figures.openMb.push_back(residentKilobytes(program.processId()) / 1024.0);
    if (last)
        keepMemoryMap(program.processId(), path, "open");
    closeWindow(connection, window);
    if (!waitUntilUnmapped(connection, window, 5000)) {
        std::fprintf(stderr, "the main window of %s did not close\n", qPrintable(path));
        ok = false;
    }
    QThread::msleep(settleMs);
    figures.closedMb.push_back(residentKilobytes(program.processId()) / 1024.0);
    if (last)
        keepMemoryMap(program.processId(), path, "closed");
    if (reopen)
        ok = measureReopening(watch, path, figures) && ok;
    ::kill(pid_t(program.processId()), SIGTERM);
    program.waitForFinished(10000);
    return ok;
}

struct TrayOnlyFigures {
    std::vector<double> quietMs;
    std::vector<double> cpuMs;
    std::vector<double> residentMb;
};

// The program started in the background, as at login: no window is ever mapped. It is ready
// when it goes quiet: the moment of its last CPU use before a stretch without any (its
// threads then wait for events), and the CPU it took to get there. Its memory is read once it
// has had the time a start with a window takes to settle.
void measureTrayOnly(const QString &path, bool last, TrayOnlyFigures &figures)
{
    constexpr double quietStretchMs = 300;
    constexpr double quietCpuMs = 0.5;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    program.start(path, {QStringLiteral("--background")});
    if (!program.waitForStarted(10000))
        return;
    double cpu = 0;
    double lastUseMs = 0;
    double nowMs = 0;
    while (nowMs - lastUseMs < quietStretchMs && nowMs < 10000) {
        QThread::msleep(2);
        nowMs = double(timer.nsecsElapsed()) / 1e6;
        const double used = cpuMilliseconds(program.processId());
        if (used - cpu > quietCpuMs) {
            cpu = used;
            lastUseMs = nowMs;
        }
    }
    figures.quietMs.push_back(lastUseMs);
    figures.cpuMs.push_back(cpu);
    QThread::msleep((unsigned long)std::max(0.0, 2.0 * settleMs - nowMs));
    figures.residentMb.push_back(residentKilobytes(program.processId()) / 1024.0);
    if (last)
        keepMemoryMap(program.processId(), path, "background");
    ::kill(pid_t(program.processId()), SIGTERM);
    program.waitForFinished(10000);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void print(const char *name, const Figures &figures)
{
    std::printf("%-23s start to window mapped: median %4.0f ms (min %4.0f, max %4.0f, %zu runs), "
                "CPU %4.0f ms; resident memory open %.1f MB, closed %.1f MB\n",
                name, median(figures.startMs),
                *std::min_element(figures.startMs.begin(), figures.startMs.end()),
                *std::max_element(figures.startMs.begin(), figures.startMs.end()),
                figures.startMs.size(), median(figures.cpuMs), median(figures.openMb),
                median(figures.closedMb));
}

// Medians over the rounds, the closed window against the hello-world's closed window.
void printMemory(const char *name, const Figures &ours, const std::vector<double> &trayOnlyMb,
                 const Figures &bare)
{
    std::printf("%-23s RSS open / closed / hello: %.1f / %.1f / %.1f MB (closed %.2fx hello); "
                "tray only %.1f MB (%.2fx); min-max closed %.1f-%.1f MB; shown again after the "
                "close in %.0f ms\n",
                name, median(ours.openMb), median(ours.closedMb), median(bare.closedMb),
                median(ours.closedMb) / median(bare.closedMb), median(trayOnlyMb),
                median(trayOnlyMb) / median(bare.closedMb),
                *std::min_element(ours.closedMb.begin(), ours.closedMb.end()),
                *std::max_element(ours.closedMb.begin(), ours.closedMb.end()),
                median(ours.reopenMs));
}

// GNOME Shell's name on the session bus, held by a connection of this process's own while
// the rounds "with GNOME Shell" run.
class ShellName {
public:
    ShellName()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell")))
    {}
    bool take()
    {
        return m_bus.interface() &&
               m_bus.interface()->registerService(QStringLiteral("org.gnome.Shell")).value() ==
                   QDBusConnectionInterface::ServiceRegistered;
    }
    void release() { m_bus.interface()->unregisterService(QStringLiteral("org.gnome.Shell")); }

private:
    QDBusConnection m_bus;
};

void printRatios(const char *name, const Figures &ours, const Figures &bare)
{
    std::printf("%-23s start %.2fx (CPU %.2fx), memory open %.2fx, closed %.2fx\n", name,
                median(ours.startMs) / median(bare.startMs),
                median(ours.cpuMs) / median(bare.cpuMs), median(ours.openMb) / median(bare.openMb),
                median(ours.closedMb) / median(bare.closedMb));
}

} // namespace

int main(int argc, char **argv)
{
    const bool prepareOnly = argc == 2 && qstrcmp(argv[1], "--prepare") == 0;
    if ((argc < 3 && !prepareOnly) ||
        qEnvironmentVariable("XDG_CONFIG_HOME").indexOf(QStringLiteral("hushtone-session")) < 0) {
        std::fprintf(stderr, "run me through bench/run-startup.sh\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    {
        AppSettings settings(std::make_unique<DefaultsStore>(
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini")));
        settings.setHasCompletedOnboarding(true);
        if (const int apps = qEnvironmentVariableIntValue("HUSHTONE_STARTUP_APPS"); apps > 0) {
            const QStringList ids = installListedApps(qEnvironmentVariable("XDG_DATA_HOME"), apps);
            if (ids.isEmpty()) {
                std::fprintf(stderr, "cannot install the listed applications\n");
                return 1;
            }
            settings.setAppBundleIds(ids);
        }
    }
    if (prepareOnly)
        return 0;
    const MappedWindowWatch watch;

    // Taken in turn, so that a busy moment of the machine falls on all four.
    const int runs = qEnvironmentVariableIntValue("HUSHTONE_STARTUP_RUNS") > 0
                         ? qEnvironmentVariableIntValue("HUSHTONE_STARTUP_RUNS")
                         : 9;
    const QString hushtone = QString::fromLocal8Bit(argv[1]);
    const QString hello = QString::fromLocal8Bit(argv[2]);
    ShellName shell;
    Figures ours;
    Figures bare;
    Figures oursOnGnome;
    Figures bareOnGnome;
    TrayOnlyFigures trayOnly;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        const bool last = run == runs - 1;
        ok = measureOnce(watch, hushtone, last, ours, true) && ok;
        ok = measureOnce(watch, hello, last, bare) && ok;
        measureTrayOnly(hushtone, last, trayOnly);
        if (!shell.take()) {
            std::fprintf(stderr, "cannot take GNOME Shell's name on the private bus\n");
            return 1;
        }
        ok = measureOnce(watch, hushtone, last, oursOnGnome) && ok;
        ok = measureOnce(watch, hello, last, bareOnGnome) && ok;
        shell.release();
    }

    print("hushtone", ours);
    print("hello tray", bare);
    print("hushtone, GNOME Shell", oursOnGnome);
    print("hello tray, GNOME Shell", bareOnGnome);
    printRatios("hushtone / hello tray", ours, bare);
    printRatios("  with GNOME Shell", oursOnGnome, bareOnGnome);
    printMemory("hushtone", ours, trayOnly.residentMb, bare);
    if (!trayOnly.quietMs.empty())
        std::printf("%-23s start to quiet, no window: median %4.0f ms (min %4.0f, max %4.0f, %zu "
                    "runs), CPU %4.0f ms\n",
                    "hushtone, tray only", median(trayOnly.quietMs),
                    *std::min_element(trayOnly.quietMs.begin(), trayOnly.quietMs.end()),
                    *std::max_element(trayOnly.quietMs.begin(), trayOnly.quietMs.end()),
                    trayOnly.quietMs.size(), median(trayOnly.cpuMs));
    return ok ? 0 : 1;
}
