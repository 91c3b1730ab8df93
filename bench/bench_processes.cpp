// SPDX-License-Identifier: GPL-3.0-or-later
// What finding an application's processes through /proc costs, as a Wayland session does
// whenever the browser watcher asks whether the browser in front still runs.
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/ProcessFacts.h"
#include "platform/linux/desktop/RunningProcesses.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>

namespace {

void mainProcessesOfAnApplication(benchmark::State &state)
{
    const DesktopEntryIndex entries;
    const QString id = QStringLiteral("chromium");
    for (auto _ : state)
        benchmark::DoNotOptimize(mainProcessesOf(id, entries));
    state.counters["processes"] = static_cast<double>(ownProcesses().size());
}
BENCHMARK(mainProcessesOfAnApplication)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
