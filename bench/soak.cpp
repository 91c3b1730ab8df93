// SPDX-License-Identifier: GPL-3.0-or-later
// Soak: thousands of scripted frontmost-application changes against the program's pieces in
// one process (real X11 tracking on a private X server, the real GNOME filter on a private
// session bus), with 1,000 listed applications and 1,000 listed sites. Checks that every
// change of the wish switches exactly once and that resident memory and open files stay
// flat after warm-up. Run through bench/run-soak.sh.
//   HUSHTONE_SOAK_CHANGES (10000), HUSHTONE_SOAK_INTERVAL_MS (60)
#include "app/FadowApp.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/TestWindowManager.h"
#include "support/CountingDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"
#include "support/PrivateSession.h"

#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Falls back when the variable is unset, not a number, zero or negative, so callers get a value
// above zero as long as their fallback is one.
int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Takes the number from a line such as "VmRSS:   51234 kB": past the six characters of the label,
// trimmed, up to the first space. Gives -1 when the file or the line cannot be read.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Each entry is a link to what the descriptor has open. QDir::System is needed for sockets, pipes
// and devices, which QDir::Files alone would leave out; descriptors open on folders are not
// counted.
qsizetype openFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

} // namespace

int main(int argc, char **argv)
{
    // The run takes GNOME Shell's bus name and switches the real filter, so it must not start in
    // the user's own session.
    if (qEnvironmentVariable("XDG_CONFIG_HOME").indexOf(QStringLiteral("hushtone-session")) < 0) {
        std::fprintf(stderr, "run me through bench/run-soak.sh\n");
        return 2;
    }
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    const int changes = setting("HUSHTONE_SOAK_CHANGES", 10000);
    const int intervalMs = setting("HUSHTONE_SOAK_INTERVAL_MS", 60);

    // 1,000 listed ids of which the first 20 have windows, and 20 unlisted windows.
    QStringList listedApps;
    // Listed and unlisted ids alternate: Listed0, Other0, Listed1, Other1 and so on, 40 in all.
    // The windows are created in the same order, so one index serves both lists.
    QStringList windowApps;
    for (int i = 0; i < 1000; ++i)
        listedApps.append(QStringLiteral("org.example.Listed%1").arg(i));
    for (int i = 0; i < 20; ++i) {
        windowApps.append(listedApps.at(i));
        windowApps.append(QStringLiteral("org.example.Other%1").arg(i));
    }
    for (const QString &id : windowApps)
        if (!addDesktopEntry(id))
            qFatal("cannot write the desktop entry");
    QStringList sites;
    for (int i = 0; i < 1000; ++i)
        sites.append(QStringLiteral("site%1.example.org").arg(i));

    // Taken before the program is built, so that the name has an owner by the time the filter
    // backend is resolved.
    if (!claimGnomeShellName())
        qFatal("cannot take GNOME Shell's name on the private bus");

    QTemporaryDir dir;
    const QString iniPath = dir.filePath(QStringLiteral("soak.ini"));
    {
        // The block ends this store's life before the program opens its own on the same file.
        AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
        settings.setHasCompletedOnboarding(true);
        settings.setAppBundleIds(listedApps);
        settings.setWebsiteHosts(sites);
    }
    // Points into the wrapper that the program owns, and stays null if no backend is found; hence
    // the null checks below.
    CountingDisplayFilter *counting = nullptr;
    PlatformServices platform;
    platform.workspace = std::make_unique<LinuxWorkspace>();
    platform.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
    platform.displayFilter =
        [&counting](DefaultsStore &store) -> std::unique_ptr<DisplayFilterBackend> {
        std::unique_ptr<DisplayFilterBackend> real = resolveDisplayFilterBackend(store);
        if (!real)
            return nullptr;
        auto wrapper = std::make_unique<CountingDisplayFilter>(std::move(real));
        counting = wrapper.get();
        return wrapper;
    };
    FadowApp hushtone(std::move(platform), std::make_unique<DefaultsStore>(iniPath));

    TestWindowManager windowManager;
    QList<xcb_window_t> windows;
    for (const QString &id : windowApps)
        windows.append(windowManager.createWindow({.gtkApplicationId = id.toUtf8()}));
    windowManager.setClientList(windows);

    // A fixed seed repeats the same order of windows in each run, so a failure can be reproduced.
    QRandomGenerator random(20261220);
    bool gray = false;
    int wishChanges = 0;
    long warmRss = 0;
    qsizetype warmFiles = 0;
    // A tenth of the changes, but at least one: 10,000 give 1,000, and 5 give 1.
    const int warmUp = std::max(1, changes / 10);
    qsizetype previous = -1;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < changes; ++i) {
        qsizetype next = random.bounded(windows.size());
        // Activating the window already in front would change nothing, so a repeat moves on to the
        // next one, from 39 round to 0.
        if (next == previous)
            next = (next + 1) % windows.size();
        previous = next;
        const QString id = windowApps.at(next);
        const bool wantsGray = listedApps.contains(id);
        // The filter should switch only when listed gives way to unlisted or the reverse. From
        // Other1 to Listed2 the count rises by one; from Listed2 to Listed3 it stays.
        if (wantsGray != gray)
            ++wishChanges;
        gray = wantsGray;

        windowManager.activate({windows.at(next)});
        // The counts must be equal, not merely reached: a missing switch and a surplus one both
        // run into the timeout. A surplus switch that comes late shows up in the next round or in
        // the final check.
        if (!processEventsUntil(
                [&] {
                    return hushtone.controller().currentFrontmostBundleId() == id &&
                           (counting ? counting->switches : 0) == wishChanges;
                },
                5000)) {
            std::fprintf(stderr, "change %d to %s: %d switches for %d wish changes\n", i,
                         qPrintable(id), counting ? counting->switches : -1, wishChanges);
            return 1;
        }
        // Counted from the start of the run, not from the last change, so delays do not add up. At
        // 60 ms the tenth change is due by 600 ms; a late round goes on without waiting.
        const qint64 due = qint64(i + 1) * intervalMs;
        processEventsUntil([&] { return clock.elapsed() >= due; }, intervalMs);
        // The baseline is read once, after caches and lazily made objects have had their chance to
        // fill.
        if (i + 1 == warmUp) {
            warmRss = residentKilobytes();
            warmFiles = openFiles();
        }
    }
    // Let the last switch's writes settle before the final figures.
    processEventsUntil([] { return false; }, 500);
    const long endRss = residentKilobytes();
    const qsizetype endFiles = openFiles();

    std::printf("changes: %d in %.1f s; wish changes: %d; switches: %d\n", changes,
                double(clock.elapsed()) / 1000.0, wishChanges, counting ? counting->switches : 0);
    std::printf("resident memory after %d changes: %ld kB; at the end: %ld kB; growth: %ld kB\n",
                warmUp, warmRss, endRss, endRss - warmRss);
    std::printf("open file descriptors after warm-up: %lld; at the end: %lld\n",
                static_cast<long long>(warmFiles), static_cast<long long>(endFiles));
    std::printf("last run failed: %s\n", hushtone.controller().lastRunFailed() ? "yes" : "no");
    const int switches = counting ? counting->switches : 0;
    // Memory may grow by up to 1,023 kB over the baseline, but not one more descriptor may be open
    // than after warm-up.
    const bool pass = switches == wishChanges && endRss - warmRss < 1024 && endFiles <= warmFiles &&
                      !hushtone.controller().lastRunFailed();
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
