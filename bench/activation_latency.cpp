// Latency from a change of the active window to the desktop's grayscale filter, on a private
// X server and session bus (run through bench/run-activation-latency.sh). Prints p50/p99 of
// _NET_ACTIVE_WINDOW change -> filter write started and -> read-back done, for Hushtone and
// for the shell loop a Linux user would write (xprop -spy piped into gsettings set).
#include "app/FadowApp.h"
#include "LatencyFigures.h"
#include "model/AppSettings.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/TestWindowManager.h"
#include "support/FakeFrontTabReader.h"
#include "support/PrivateSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Clock = std::chrono::steady_clock;
// Passes alternate between the listed and the other window, so 200 makes 100 switches on and 100
// off. The shell loop is given the same number.
constexpr int activations = 200;

// Wraps the real backend to note when each switch starts writing and when its read-back
// has answered.
class TimedBackend final : public DisplayFilterBackend {
public:
    // Takes over the real backend; each call is passed on to it.
    explicit TimedBackend(std::unique_ptr<DisplayFilterBackend> real) : inner(std::move(real)) {}
    QString name() const override { return inner->name(); }
    // Stamped before the real call, so the time the write itself takes shows only in the read-back
    // figure.
    void setEnabled(bool enabled) override
    {
        writeStarted = Clock::now();
        inner->setEnabled(enabled);
    }
    // Stamped after the real backend has answered. The switch is counted here and not in
    // setEnabled, so a waiter that sees the count rise finds both time stamps filled in.
    bool isEnabled() override
    {
        const bool enabled = inner->isEnabled();
        readBackDone = Clock::now();
        ++switches;
        return enabled;
    }

    std::unique_ptr<DisplayFilterBackend> inner;
    Clock::time_point writeStarted;
    Clock::time_point readBackDone;
    // Counts read-backs, not writes. The measuring loop expects exactly one for each activation.
    int switches = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // The run writes desktop entries and takes a bus name, so it refuses to start unless the
    // config folder's path carries the private session's marker.
    if (qEnvironmentVariable("XDG_CONFIG_HOME").indexOf(QStringLiteral("hushtone-session")) < 0) {
        std::fprintf(stderr, "run me through bench/run-activation-latency.sh\n");
        return 2;
    }
    // Must be set before anything in this process uses GSettings, which picks its backend once.
    // The shell loop's gsettings inherits the variable, so both contenders write through the same
    // keyfile backend.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    const QString listedApp = QStringLiteral("org.example.Listed");
    if (!addDesktopEntry(listedApp))
        qFatal("cannot write the desktop entry");
    if (!addDesktopEntry(QStringLiteral("org.example.Other")))
        qFatal("cannot write the desktop entry");
    if (!claimGnomeShellName())
        qFatal("cannot take GNOME Shell's name on the private bus");

    QTemporaryDir dir;
    const QString iniPath = dir.filePath(QStringLiteral("bench.ini"));
    {
        // Scoped so that this store is gone before FadowApp opens its own on the same file. Only
        // listedApp is on the list, so its window calls for the filter and the other window does
        // not.
        AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
        settings.setHasCompletedOnboarding(true);
        settings.setAppBundleIds({listedApp});
    }
    // Not owned: it points into the backend handed over by the factory below, and stays null until
    // that factory has run and found a real backend. Code that waits on it has to test it first.
    TimedBackend *timed = nullptr;
    PlatformServices platform;
    platform.workspace = std::make_unique<LinuxWorkspace>();
    platform.frontTabReader = std::make_unique<FakeFrontTabReader>();
    // Captures timed by reference, which holds because timed is declared before the app and so
    // outlives it.
    platform.displayFilter =
        [&timed](DefaultsStore &store) -> std::unique_ptr<DisplayFilterBackend> {
        std::unique_ptr<DisplayFilterBackend> real = resolveDisplayFilterBackend(store);
        if (!real)
            return nullptr;
        auto wrapper = std::make_unique<TimedBackend>(std::move(real));
        timed = wrapper.get();
        return wrapper;
    };
    // Reads the ini file prepared above, so the onboarding flag and the list have to be written by
    // now.
    FadowApp hushtone(std::move(platform), std::make_unique<DefaultsStore>(iniPath));

    TestWindowManager windowManager;
    const xcb_window_t listed =
        windowManager.createWindow({.gtkApplicationId = "org.example.Listed"});
    const xcb_window_t other =
        windowManager.createWindow({.gtkApplicationId = "org.example.Other"});
    windowManager.setClientList({listed, other});

    std::vector<double> toWrite;
    std::vector<double> toWriteOn; // a switch on first puts the crash flag on disk
    std::vector<double> toWriteOff;
    std::vector<double> toReadBack;
    // Starts with the listed window, so that the very first pass already has something to switch.
    // Each later pass asks for the opposite state of the one before.
    for (int i = 0; i < activations; ++i) {
        const Clock::time_point changed = Clock::now();
        windowManager.activate({i % 2 == 0 ? listed : other});
        // Waits for exactly i + 1, so a missing switch and a surplus one both end in the timeout
        // after 5 s instead of shifting the later samples by one pass.
        if (!processEventsUntil([&] { return timed && timed->switches == i + 1; }, 5000)) {
            std::fprintf(stderr, "activation %d switched nothing\n", i);
            return 1;
        }
        // Both stamps belong to this pass, because the wait above returned only after its
        // read-back.
        const double write = millisecondsBetween(changed, timed->writeStarted);
        toWrite.push_back(write);
        (i % 2 == 0 ? toWriteOn : toWriteOff).push_back(write);
        toReadBack.push_back(millisecondsBetween(changed, timed->readBackDone));
    }

    // The shell loop: every change of the property makes it run gsettings once; it says
    // "done" when gsettings has returned.
    windowManager.activate({other});
    QProcess loop;
    // The second "sh" becomes $0 and the window id $1. The id is written in hex with 0x, the form
    // xprop prints, so the case pattern can find it in the line.
    loop.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("xprop -spy -root _NET_ACTIVE_WINDOW | while read -r line; do "
                               "case \"$line\" in *\"$1\"*) v=true ;; *) v=false ;; esac; "
                               "gsettings set org.gnome.desktop.a11y.applications "
                               "screen-magnifier-enabled \"$v\"; echo done; done"),
                QStringLiteral("sh"), QStringLiteral("0x%1").arg(listed, 0, 16)});
    int answered = 0;
    // Takes complete lines only; a partly received "done" stays buffered for the next call. Each
    // line stands for one finished gsettings run.
    const auto readAnswers = [&] {
        while (loop.canReadLine()) {
            loop.readLine();
            ++answered;
        }
    };
    // The first line xprop prints is the current value.
    if (!processEventsUntil(
            [&] {
                // Blocks for at most 1 ms, so the shell figures are coarser than those of the
                // backend's own stamps by about that much.
                loop.waitForReadyRead(1);
                readAnswers();
                return answered >= 1;
            },
            5000)) {
        std::fprintf(stderr, "the shell loop did not start\n");
        return 1;
    }
    std::vector<double> shellToWrite;
    for (int i = 0; i < activations; ++i) {
        const Clock::time_point changed = Clock::now();
        windowManager.activate({i % 2 == 0 ? listed : other});
        // Read after the activation yet still right, because answered changes only inside
        // readAnswers, which has not run since.
        const int expected = answered + 1;
        if (!processEventsUntil(
                [&] {
                    loop.waitForReadyRead(1);
                    readAnswers();
                    return answered >= expected;
                },
                5000)) {
            std::fprintf(stderr, "the shell loop missed activation %d\n", i);
            return 1;
        }
        // Covers the whole round: xprop noticing, the shell's line handling, and a gsettings
        // process starting, writing and exiting.
        shellToWrite.push_back(millisecondsBetween(changed, Clock::now()));
    }
    loop.kill();
    // Reaps the killed shell before its QProcess is destroyed.
    loop.waitForFinished();

    const LatencyFigures write = latencyFigures(toWrite);
    // With 100 samples p99 takes index 99, the largest value; with the 200 of the combined figure
    // it takes index 198, the second largest.
    const LatencyFigures writeOn = latencyFigures(toWriteOn);
    const LatencyFigures writeOff = latencyFigures(toWriteOff);
    const LatencyFigures readBack = latencyFigures(toReadBack);
    const LatencyFigures shellLoop = latencyFigures(shellToWrite);
    // timed cannot be null here, since the first activation would have timed out. The name comes
    // from the wrapped backend.
    std::printf("%d activations, backend %s (GSettings keyfile)\n", activations,
                qPrintable(timed->name()));
    std::printf("hushtone  change -> write started   p50 %7.3f ms  p99 %7.3f ms\n", write.p50,
                write.p99);
    std::printf("  of which switches on                p50 %7.3f ms  p99 %7.3f ms\n", writeOn.p50,
                writeOn.p99);
    std::printf("  of which switches off               p50 %7.3f ms  p99 %7.3f ms\n", writeOff.p50,
                writeOff.p99);
    std::printf("hushtone  change -> read-back done  p50 %7.3f ms  p99 %7.3f ms\n", readBack.p50,
                readBack.p99);
    std::printf("shell loop change -> gsettings done p50 %7.3f ms  p99 %7.3f ms\n", shellLoop.p50,
                shellLoop.p99);
    // Above 1 the shell loop is the slower one: 10 ms against 2 ms prints 5.0x. Each percentile is
    // divided by its own counterpart, not sample by sample.
    std::printf("shell loop / hushtone read-back: p50 %.1fx  p99 %.1fx\n",
                shellLoop.p50 / readBack.p50, shellLoop.p99 / readBack.p99);
    std::printf("shell loop / hushtone write started: p50 %.1fx  p99 %.1fx\n",
                shellLoop.p50 / write.p50, shellLoop.p99 / write.p99);
    return 0;
}
