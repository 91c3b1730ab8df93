// SPDX-License-Identifier: GPL-3.0-or-later
// A browser that stops answering while in front: Debian's Chromium with a listed site in
// front, stopped with SIGSTOP while the real X11 tracking, the accessibility-bus reader and
// the browser watcher keep running (the scenario of tests/faults/tst_frozenbrowser.cpp).
// Prints how long each front-tab read took and how long the GUI thread's event loop was held
// up, from a 5 ms timer: the worst gap and the 99th percentile, before and while stopped.
// Runs in a private session (bench/run-frozen-browser.sh).
//   bench_frozen_browser    HUSHTONE_FROZEN_SECONDS stopped (30)
#include "support/FrozenBrowser.h"

#include <cstdio>
#include <QCoreApplication>

namespace {

void printGaps(const char *phase, const EventLoopGapMeter &meter)
{
    std::printf("%-24s ticks %6zu   worst gap %4lld ms   p99 gap %3lld ms   p50 gap %3lld ms\n",
                phase, meter.ticks(), qlonglong(meter.worstMs()),
                qlonglong(meter.percentileMs(0.99)), qlonglong(meter.percentileMs(0.5)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("HUSHTONE_FROZEN_SECONDS", &ok);
    const int seconds = ok && asked > 0 ? asked : 30;

    FrozenBrowserScenario scenario;
    const QString failure = scenario.start();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "bench_frozen_browser: %s\n", qPrintable(failure));
        return 1;
    }
    // The same length of polling with the browser answering, for comparison.
    scenario.meter.start();
    processEventsUntil([] { return false; }, 5000);
    scenario.meter.stop();
    printGaps("browser answering (5 s)", scenario.meter);

    const std::vector<TimedFrontTabBackend::Read> reads = scenario.freezeFor(seconds * 1000);
    printGaps(qPrintable(QStringLiteral("browser stopped (%1 s)").arg(seconds)), scenario.meter);
    qint64 longest = 0;
    int timedOut = 0;
    for (const TimedFrontTabBackend::Read &read : reads) {
        longest = std::max(longest, read.elapsedMs);
        timedOut += read.reply.sendError.has_value();
    }
    std::printf("reads while stopped: %zu, %d failed, longest %lld ms (bound 2000 ms)\n",
                reads.size(), timedOut, qlonglong(longest));
    const bool hostKept = scenario.app->browsers().frontmostHost() ==
                          std::optional(FrozenBrowserScenario::listedHost());
    std::printf("host kept as last read: %s; switches while stopped: %d\n", hostKept ? "yes" : "no",
                scenario.filter->setCount() - 1);
    if (!scenario.thaw()) {
        std::fprintf(stderr, "bench_frozen_browser: the browser did not answer again\n");
        return 1;
    }
    return 0;
}
