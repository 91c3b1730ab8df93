// SPDX-License-Identifier: GPL-3.0-or-later
// Focus change in GNOME Shell → frontmostApplicationChanged of the GNOME Shell route, over
// 200 switches between two foot windows in a headless GNOME Shell 43 (run through
// bench/run-gnome-focus-latency.sh). The shell's side is the moment its focus-window
// property changed, taken inside the shell by the test driver extension; both sides read
// CLOCK_MONOTONIC. Prints p50/p99 in milliseconds.
#include "LatencyFigures.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "support/CreatedNow.h"
#include "support/GnomeShellSession.h"
#include "support/PrivateSession.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <vector>

namespace {
// Even, so each of the two windows is activated 100 times.
constexpr int switches = 200;

// Must keep the clock and the unit of the driver's stamp, because the two are subtracted.
// Fractions of a microsecond are dropped: 12 s and 345,678 ns give 12,000,345.
qint64 monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Adds the shell's own log to the message, and returns the exit code so that main can leave with
// one statement.
int fail(const char *what, const GnomeShellSession &shell)
{
    std::fprintf(stderr, "%s\n%s\n", what, qPrintable(shell.shellLog()));
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    // Set before anything here can use GSettings, since GLib chooses its backend once per process.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    // The run writes desktop entries and installs and enables shell extensions, so it refuses to
    // start outside the private session's folders.
    if (!qEnvironmentVariable("XDG_DATA_HOME").contains(QStringLiteral("hushtone-session"))) {
        std::fprintf(stderr, "run me through bench/run-gnome-focus-latency.sh\n");
        return 2;
    }
    const QStringList ids = {QStringLiteral("org.example.Alpha"),
                             QStringLiteral("org.example.Beta")};
    const QStringList titles = {QStringLiteral("alpha"), QStringLiteral("beta")};
    for (const QString &id : ids)
        addDesktopEntry(id);
    DesktopEntryIndex entries;
    GnomeShellSession shell;
    // Installed and enabled before the shell starts, because it loads its extensions while
    // starting.
    if (!GnomeShellSession::installExtension(GnomeShellSession::focusExtensionFolder()) ||
        !GnomeShellSession::installDriver() ||
        !GnomeShellSession::setEnabledExtensions(
            {QStringLiteral("focus@hushtone.app"), QStringLiteral("driver@hushtone.test")}))
        return fail("cannot install the extensions", shell);
    if (!shell.start())
        return fail("GNOME Shell did not start", shell);
    // Alpha opens first and beta last, while the loop below begins with alpha: activating a window
    // that already has the focus would bring no report.
    for (int i = 0; i < 2; ++i)
        if (!shell.openWindow(ids[i], titles[i]))
            return fail("a window did not open", shell);
    std::unique_ptr<GnomeShellFocusSource> source = createdNow<GnomeShellFocusSource>(entries);
    if (!source)
        return fail("the extension does not answer", shell);

    // Zero means that no report has arrived since the last reset.
    qint64 reportedUs = 0;
    QObject::connect(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged,
                     [&reportedUs] { reportedUs = monotonicMicroseconds(); });
    std::vector<double> latencies;
    for (int i = 0; i < switches; ++i) {
        reportedUs = 0;
        // Asked without blocking, so the report is timed when it arrives, not after the
        // driver's answer.
        QDBusMessage activate = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/app/hushtone/Test/ShellDriver"),
            QStringLiteral("app.hushtone.Test.ShellDriver"), QStringLiteral("Activate"));
        activate.setArguments({titles[i % 2]});
        QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(activate, 5000);
        // The report and the driver's answer may arrive in either order, and the latency needs
        // both, so the wait ends only when both are there.
        const bool done = processEventsUntil(
            [&call, &reportedUs] { return call.isFinished() && reportedUs != 0; }, 5000);
        // A reply without arguments reads as 0 here, which the check below treats as a failed
        // switch.
        const qint64 focusChangedUs = call.reply().arguments().value(0).toLongLong();
        if (!done || focusChangedUs == 0)
            return fail("a switch was not reported", shell);
        // Microseconds to milliseconds: a focus change at 5,000,000 reported at 5,002,500 counts
        // as 2.5 ms.
        latencies.push_back(double(reportedUs - focusChangedUs) / 1000.0);
    }
    // Every failed switch has already ended the run, so the list holds all 200 values and
    // max_element has something to point to.
    std::printf("GNOME Shell focus change -> frontmostApplicationChanged over %d switches: "
                "p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                switches, percentileOf(latencies, 0.5), percentileOf(latencies, 0.99),
                *std::max_element(latencies.begin(), latencies.end()));
    return 0;
}
