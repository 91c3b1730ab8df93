// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the decision that runs on every settings change, activation and tab read.
#include "engine/ColorFilterController.h"
#include "engine/SystemColorFilter.h"
#include "engine/WebsiteListCovers.h"
#include "engine/WebsiteListIndex.h"
#include "model/AppSettings.h"
#include "model/WebsiteAddress.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontmostHostSource.h"
#include "support/FakeWorkspace.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// The running number keeps every host distinct while the domains repeat after 97: entry 100 is
// site100.example3.com.
QStringList hosts(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("site%1.example%2.com").arg(i).arg(i % 97));
    return list;
}

// Never yields org.example.Unlisted, the app that evaluate puts in front.
QStringList apps(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("org.example.App%1").arg(i));
    return list;
}

// Worst case: the front tab's host is covered by no entry, so both lists are walked whole.
void evaluate(benchmark::State &state)
{
    // A throwaway folder keeps the settings away from the user's own.
    QTemporaryDir dir;
    AppSettings settings(std::make_unique<DefaultsStore>(dir.filePath(QStringLiteral("b.ini"))));
    settings.setHasCompletedOnboarding(true);
    settings.setAppBundleIds(apps(1000));
    settings.setWebsiteHosts(hosts(int(state.range(0))));
    FakeFrontmostHostSource browsers;
    FakeWorkspace workspace;
    workspace.front = RunningApplication{QStringLiteral("org.example.Unlisted"), 1};
    // Shared with the fake filter that the factory makes, so the switch count can be read here
    // afterwards.
    auto filterState = std::make_shared<FakeDisplayFilterState>();
    SystemColorFilter filter([&] { return std::make_unique<FakeDisplayFilter>(filterState); });
    ColorFilterController controller(settings, browsers, workspace, filter);
    browsers.host = QStringLiteral("news.unlisted-example.org");
    // Handles notifications queued by the set-up, so that they do not fall into the timed loop.
    QCoreApplication::processEvents();

    for (auto _ : state)
        controller.evaluate();
    // A switch would mean that the app or the host matched after all, and the figure would no
    // longer be that of the worst case.
    if (filterState->setCount() != 0)
        state.SkipWithError("evaluate switched the filter");
}
// The argument is the number of sites; the 1000 apps stay the same.
BENCHMARK(evaluate)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void websiteListCovers(benchmark::State &state)
{
    const QStringList list = hosts(int(state.range(0)));
    const QString covered = QStringLiteral("deep.www.") + list.last();
    for (auto _ : state)
        benchmark::DoNotOptimize(::websiteListCovers(covered, list));
}
BENCHMARK(websiteListCovers)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The index the controller keeps: the same answer, independent of the list's length.
void websiteListIndexCovers(benchmark::State &state)
{
    const QStringList list = hosts(int(state.range(0)));
    // Built outside the loop, so the figure covers lookups only.
    const WebsiteListIndex index(list);
    const QString covered = QStringLiteral("deep.www.") + list.last();
    for (auto _ : state)
        benchmark::DoNotOptimize(index.covers(covered));
}
BENCHMARK(websiteListIndexCovers)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void normalizedWebsiteHost(benchmark::State &state)
{
    // Gives the function blanks, capitals, a user name, a port, a path, a query and a fragment to
    // deal with in one address. The leading :: in the call picks the global function over this
    // benchmark of the same name.
    const QString typed = QStringLiteral("  HTTPS://user@WWW.Example.com:8443/path/to?q=1#top \n");
    for (auto _ : state)
        benchmark::DoNotOptimize(::normalizedWebsiteHost(typed));
}
BENCHMARK(normalizedWebsiteHost);

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the benchmarks run, as evaluate processes Qt events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
