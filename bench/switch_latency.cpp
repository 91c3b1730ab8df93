// SPDX-License-Identifier: GPL-3.0-or-later
// Window change -> the new `screen-magnifier-enabled` value durable, as a second process sees
// it, for Hushtone and its peers measured the same way in one run: each contender is a
// process of its own, this harness plays the window manager and is the second process. It
// changes _NET_ACTIVE_WINDOW and waits, on inotify, for the settings backend's file to hold the
// new value: the keyfile of GSettings' keyfile backend, or dconf's database (written by
// dconf-service on the private bus, read back through dconf as any program reads it).
// The contenders take turns block by block, so that a noisy minute on a shared machine falls
// on all of them. Run through bench/run-switch-latency.sh.
#include "LatencyFigures.h"
#include "model/AppSettings.h"
#include "platform/TestWindowManager.h"
#include "support/PrivateSession.h"

#include <chrono>
#include <cstdio>
#include <gio/gio.h>
#include <map>
#include <poll.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
const QString listedApp = QStringLiteral("org.example.Listed");

struct Options {
    bool dconf = false;
    QString hushtone = QStringLiteral(HUSHTONE_BINARY);
    QString peer = QStringLiteral(SWITCH_PEER_BINARY);
    // Another build of Hushtone, taken in turn with the others: a change measured against
    // the build before it under the same load.
    QString compared;
    int blocks = 5;
    int switchesPerBlock = 40;
    // Between one value seen and the next window change. Hushtone keeps its crash flag raised
    // for two seconds after switching off; a longer gap measures switching on without it.
    int gapMs = 40;
};

// Where the backend's file is and how a second process reads the value from it.
class ValueWatch {
public:
    explicit ValueWatch(bool dconf) : m_dconf(dconf)
    {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        m_folder =
            config + (dconf ? QStringLiteral("/dconf") : QStringLiteral("/glib-2.0/settings"));
        m_file = dconf ? QStringLiteral("user") : QStringLiteral("keyfile");
        QDir().mkpath(m_folder);
        if (dconf) {
            // dconf-service of its own on the private bus, whatever the bus may activate; the
            // first write makes the database, so that no switch measured pays for either.
            m_service.start(QStringLiteral("/usr/libexec/dconf-service"), {});
            m_service.waitForStarted();
            QThread::msleep(200);
            m_settings = g_settings_new("org.gnome.desktop.a11y.applications");
            g_settings_set_boolean(m_settings, "screen-magnifier-enabled", FALSE);
            g_settings_sync();
        }
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(m_inotify, QFile::encodeName(m_folder).constData(),
                          IN_CLOSE_WRITE | IN_MOVED_TO);
        // dconf-service tells its readers that the database changed by marking their shared
        // memory file, closing it and removing it, just after the rename: that is the moment
        // a reader sees the new value, so it wakes the watch too.
        if (dconf)
            m_pollMs =
                inotify_add_watch(m_inotify,
                                  QFile::encodeName(QString::fromUtf8(g_get_user_runtime_dir()) +
                                                    QStringLiteral("/dconf"))
                                      .constData(),
                                  IN_CLOSE_WRITE | IN_DELETE) < 0
                    ? 1
                    : 50;
    }
    ~ValueWatch()
    {
        ::close(m_inotify);
        if (m_settings)
            g_object_unref(m_settings);
        m_service.terminate();
        m_service.waitForFinished();
    }

    QString keyfilePath() const { return m_folder + u'/' + m_file; }

    void drain()
    {
        char buffer[4096];
        while (::read(m_inotify, buffer, sizeof buffer) > 0) {
        }
    }

    // Waits until the value is the wanted one; the time it was seen, or none after the timeout.
    std::optional<Clock::time_point> waitFor(bool wanted, int timeoutMs)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (current() == wanted)
                return Clock::now();
            pollfd fd{m_inotify, POLLIN, 0};
            ::poll(&fd, 1, m_pollMs);
            drain();
        }
        return std::nullopt;
    }

private:
    bool current()
    {
        if (!m_dconf) {
            QFile file(keyfilePath());
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains("screen-magnifier-enabled=true");
        }
        // dconf flags its readers' shared memory just after replacing the database, so a read
        // right after the rename may still see the old one: it is read again on the next turn.
        return g_settings_get_boolean(m_settings, "screen-magnifier-enabled");
    }

    bool m_dconf;
    QString m_folder;
    QString m_file;
    GSettings *m_settings = nullptr;
    int m_inotify = -1;
    // Without the readers' memory to watch, dconf's value is read again every millisecond.
    int m_pollMs = 50;
    QProcess m_service;
};

struct Samples {
    std::vector<double> on;
    std::vector<double> off;
    std::vector<double> first;
};

struct Contender {
    QString name;
    QString program;
    QStringList arguments;
    // A line the contender prints once it follows the active window.
    QByteArray readyLine;
};

bool waitForLine(QProcess &process, const QByteArray &line, int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray seen;
    while (Clock::now() < end) {
        process.waitForReadyRead(20);
        seen += process.readAll();
        if (seen.contains(line))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

bool runBlock(const Contender &contender, bool dconf, TestWindowManager &windows,
              xcb_window_t listed, xcb_window_t other, ValueWatch &watch, const Options &options,
              Samples &samples)
{
    windows.activate({other});
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"),
                       dconf ? QStringLiteral("dconf") : QStringLiteral("keyfile"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(contender.program, contender.arguments);
    if (!process.waitForStarted() || !waitForLine(process, contender.readyLine, 20000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(contender.name));
        return false;
    }
    // Its own trailing work of the start settles first.
    QThread::msleep(300);
    watch.waitFor(false, 5000);
    bool ok = true;
    for (int i = 0; i <= options.switchesPerBlock && ok; ++i) {
        const bool gray = i % 2 == 0;
        watch.drain();
        const Clock::time_point changed = Clock::now();
        windows.activate({gray ? listed : other});
        const std::optional<Clock::time_point> seen = watch.waitFor(gray, 5000);
        if (!seen) {
            std::fprintf(stderr, "%s missed switch %d\n", qPrintable(contender.name), i);
            ok = false;
            break;
        }
        const double ms = millisecondsBetween(changed, *seen);
        // The first switch after the start sets up what the contender sets up at first use.
        if (i == 0)
            samples.first.push_back(ms);
        else
            (gray ? samples.on : samples.off).push_back(ms);
        // Whatever the contender still does after the value (its read-back, the rest of the
        // configuration) ends before the next change.
        QThread::msleep(options.gapMs);
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    // A contender killed while gray leaves it so; the next block starts from colour.
    switchMagnifierOff();
    return ok;
}

void printFigures(const QString &name, const Samples &samples)
{
    std::vector<double> all = samples.on;
    all.insert(all.end(), samples.off.begin(), samples.off.end());
    const LatencyFigures every = latencyFigures(all);
    const LatencyFigures on = latencyFigures(samples.on);
    const LatencyFigures off = latencyFigures(samples.off);
    const LatencyFigures first = latencyFigures(samples.first);
    std::printf("%-12s all p50 %6.2f p99 %6.2f | on p50 %6.2f p99 %6.2f | off p50 %6.2f p99 "
                "%6.2f | first after start p50 %6.2f  (ms, %zu switches)\n",
                qPrintable(name), every.p50, every.p99, on.p50, on.p99, off.p50, off.p99, first.p50,
                all.size());
}

// The one-minute load average: figures on a shared machine are read beside it.
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0) : QByteArray("?");
}

double p50(const std::vector<double> &values)
{
    return latencyFigures(values).p50;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("hushtone-session"))) {
        std::fprintf(stderr, "run me through bench/run-switch-latency.sh\n");
        return 2;
    }
    Options options;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (name == QLatin1String("--backend"))
            options.dconf = value == QLatin1String("dconf");
        else if (name == QLatin1String("--hushtone"))
            options.hushtone = value;
        else if (name == QLatin1String("--compare"))
            options.compared = value;
        else if (name == QLatin1String("--peer"))
            options.peer = value;
        else if (name == QLatin1String("--blocks"))
            options.blocks = value.toInt();
        else if (name == QLatin1String("--switches"))
            options.switchesPerBlock = value.toInt();
        else if (name == QLatin1String("--gap-ms"))
            options.gapMs = value.toInt();
    }
    if (!options.dconf)
        qputenv("GSETTINGS_BACKEND", "keyfile");
    else
        qputenv("GSETTINGS_BACKEND", "dconf");
    if (!claimGnomeShellName())
        qFatal("cannot take GNOME Shell's name on the private bus");
    addDesktopEntry(listedApp);
    addDesktopEntry(QStringLiteral("org.example.Other"));
    {
        const QString ini =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
        AppSettings settings(std::make_unique<DefaultsStore>(ini));
        settings.setHasCompletedOnboarding(true);
        settings.setAppBundleIds({listedApp});
    }

    ValueWatch watch(options.dconf);
    TestWindowManager windows;
    const xcb_window_t listed = windows.createWindow({.gtkApplicationId = listedApp.toUtf8()});
    const xcb_window_t other =
        windows.createWindow({.gtkApplicationId = QByteArrayLiteral("org.example.Other")});
    windows.setClientList({listed, other});

    QList<Contender> contenders{
        {QStringLiteral("hushtone"), options.hushtone, {}, QByteArrayLiteral(" started;")},
        {QStringLiteral("shell loop"),
         QStringLiteral("sh"),
         {QStringLiteral("-c"),
          QStringLiteral("xprop -spy -root _NET_ACTIVE_WINDOW | while read -r line; do "
                         "case \"$line\" in *\"$1\"*) v=true ;; *) v=false ;; esac; "
                         "gsettings set org.gnome.desktop.a11y.applications "
                         "screen-magnifier-enabled \"$v\"; echo ready; done"),
          QStringLiteral("sh"), QStringLiteral("0x%1").arg(listed, 0, 16)},
         QByteArrayLiteral("ready")},
        {QStringLiteral("C peer"), options.peer, {listedApp}, QByteArrayLiteral("ready")},
    };
    if (!options.compared.isEmpty())
        contenders.append(
            {QStringLiteral("compared"), options.compared, {}, QByteArrayLiteral(" started;")});
    if (!options.dconf)
        contenders.append({QStringLiteral("floor"),
                           options.peer,
                           {listedApp, QStringLiteral("--floor"), watch.keyfilePath()},
                           QByteArrayLiteral("ready")});

    const QByteArray loadAtStart = loadAverage();
    std::map<QString, Samples> samples;
    for (int block = 0; block < options.blocks; ++block) {
        for (const Contender &contender : std::as_const(contenders)) {
            if (!runBlock(contender, options.dconf, windows, listed, other, watch, options,
                          samples[contender.name]))
                return 1;
        }
    }

    std::printf("GSettings %s backend, %d blocks of %d switches per contender, taken in turn, "
                "%d ms between switches; load average at the start %s, at the end %s\n",
                options.dconf ? "dconf" : "keyfile", options.blocks, options.switchesPerBlock,
                options.gapMs, loadAtStart.constData(), loadAverage().constData());
    for (const Contender &contender : std::as_const(contenders))
        printFigures(contender.name, samples[contender.name]);
    const Samples &ours = samples[QStringLiteral("hushtone")];
    const Samples &peer = samples[QStringLiteral("C peer")];
    const Samples &shell = samples[QStringLiteral("shell loop")];
    std::printf("hushtone / C peer      p50 on %.2fx  off %.2fx\n", p50(ours.on) / p50(peer.on),
                p50(ours.off) / p50(peer.off));
    std::printf("shell loop / hushtone  p50 on %.2fx  off %.2fx\n", p50(shell.on) / p50(ours.on),
                p50(shell.off) / p50(ours.off));
    return 0;
}
