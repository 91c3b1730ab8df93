// SPDX-License-Identifier: GPL-3.0-or-later
// A tab switch in a real Chromium (driven by xdotool) to the browser watcher publishing the new
// front-tab host, through the accessibility bus reader and its tab-change events. Runs in a
// private session: tests/support/run-in-session.sh build/release/bench/bench_browser_watcher.
#include "browsers/BrowserURLReader.h"
#include "browsers/BrowserWatcher.h"
#include "model/AppSettings.h"
#include "platform/linux/atspi/AccessibilitySwitch.h"
#include "platform/linux/atspi/AtspiFrontTabBackend.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "support/BrowserSession.h"
#include "support/PrivateSession.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Takes the list by value so that it can be sorted without touching the caller's. The index is q
// times the count, rounded down and capped at the last element: with 30 values the median is
// element 15 (the upper of the two middle ones) and p95 is element 28. The list must not be empty,
// or the index becomes -1.
void print(const char *what, QList<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        return values[std::min(values.size() - 1, qsizetype(q * double(values.size())))];
    };
    std::printf("%-44s median %6.1f ms  p95 %6.1f ms  (n=%lld)\n", what, at(0.5), at(0.95),
                static_cast<long long>(values.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BrowserSession session;
    if (!session.startAccessibilityBus() || !session.startWindowManager() ||
        !session.startPageServer() || !AccessibilitySwitch::setEnabled(true)) {
        std::fprintf(stderr, "%s\n", qPrintable(session.error()));
        return 1;
    }
    QTemporaryDir dir;
    AppSettings settings(std::make_unique<DefaultsStore>(dir.filePath(QStringLiteral("b.ini"))));
    settings.setHasCompletedOnboarding(true);
    settings.setWebsiteHosts({QStringLiteral("127.0.0.1")});
    LinuxWorkspace workspace;
    BrowserURLReader reader(
        std::make_unique<AtspiFrontTabBackend>([](const Browser &) { return false; }));
    BrowserWatcher watcher(settings, reader, workspace);

    const QString one = session.pageUrl(QStringLiteral("one.html"));
    QString two = session.pageUrl(QStringLiteral("two.html"));
    // Another name for the same machine gives the second tab a host of its own. With equal hosts a
    // tab switch would leave frontmostHost unchanged and there would be nothing to time.
    two.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    const qint64 pid = session.startBrowser(BrowserSession::Kind::chromium, one);
    QStringList windows;
    if (pid <= 0 ||
        !processEventsUntil(
            [&] {
                // Keeps the last search result, so the list is known to hold a window when first()
                // is called below.
                return !(windows = BrowserSession::windowsNamed(QStringLiteral("^Hushtone One")))
                            .isEmpty();
            },
            30000)) {
        std::fprintf(stderr, "Chromium did not start\n");
        return 1;
    }
    BrowserSession::activateWindow(windows.first());
    // Nothing here tracks the front application, so the watcher is told by hand.
    watcher.frontmostApplicationChanged(RunningApplication{QStringLiteral("chromium"), pid});
    const auto hostIs = [&watcher](const char *host) {
        return watcher.frontmostHost() == std::optional<QString>(QString::fromLatin1(host));
    };
    // Each step needs the one before: the first host must be read before the new tab covers it.
    // Delete drops any completion the address bar added after the typed text, so that Return opens
    // exactly this address. Afterwards the second tab is in front.
    if (!processEventsUntil([&] { return hostIs("127.0.0.1"); }, 30000) ||
        !BrowserSession::pressKeys(QStringLiteral("ctrl+t")) ||
        !BrowserSession::pressKeys(QStringLiteral("ctrl+l")) || !BrowserSession::typeText(two) ||
        !BrowserSession::pressKeys(QStringLiteral("Delete Return")) ||
        !processEventsUntil([&] { return hostIs("localhost"); }, 30000)) {
        std::fprintf(stderr, "the second tab was never read\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 published = 0;
    // Connected after the setup, so its changes leave no stamp; the same clock gives both ends of
    // each measurement.
    QObject::connect(&watcher, &BrowserWatcher::changed, [&] { published = clock.nsecsElapsed(); });
    QList<double> toPublished;
    for (int i = 0; i < 30; ++i) {
        // The second tab is in front at first, so even rounds go back to the first tab and odd
        // rounds return to the second.
        const bool back = i % 2 == 0;
        // Lets the previous switch settle; the events queued during the sleep are then handled
        // before the clock is read.
        QThread::msleep(300);
        QCoreApplication::processEvents();
        const qint64 start = clock.nsecsElapsed();
        BrowserSession::pressKeys(
            back ? QStringLiteral("ctrl+Page_Up") : QStringLiteral("ctrl+Page_Down"), 0);
        if (!processEventsUntil([&] { return hostIs(back ? "127.0.0.1" : "localhost"); }, 5000)) {
            std::fprintf(stderr, "switch %d was not published\n", i);
            return 1;
        }
        // Nanoseconds to milliseconds: 25,000,000 becomes 25.0.
        toPublished.append(double(published - start) / 1e6);
    }
    std::printf("Times include starting xdotool for each switch.\n");
    print("tab switch to frontmostHost published", toPublished);
    session.stopBrowser(pid);
    return 0;
}
