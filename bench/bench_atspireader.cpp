// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the accessibility-bus front-tab reader against Debian's Chromium and Firefox ESR:
// the time of one read, the time from a tab switch to the tab-change listener and to the new
// address, and the browsers' CPU use while idle with accessibility support off, on, and on
// while the reader reads the front tab once a second.
//
// Runs in a private session: tests/support/run-in-session.sh build/<dir>/bench/bench_atspireader
// Options: --reads N (reads per browser, default 300), --switches N (tab switches per browser,
// default 30), --idle-seconds N (length of each CPU measurement, default 60).

#include "browsers/Browser.h"
#include "browsers/ReaderStatus.h"
#include "platform/linux/atspi/AccessibilitySwitch.h"
#include "platform/linux/atspi/AtspiFrontTabBackend.h"
#include "support/BrowserSession.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <unistd.h>

using Kind = BrowserSession::Kind;

namespace {

struct Options {
    int reads = 300;
    int switches = 30;
    int idleSeconds = 60;
};

// Reads name and value in pairs after the program name. A last option without a value is ignored,
// so "--reads 50 --switches" keeps 30 switches, and a pair with an unknown name is skipped. A
// value that is no number becomes 0.
Options parseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const int value = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--reads"))
            options.reads = value;
        else if (arguments[i] == QLatin1String("--switches"))
            options.switches = value;
        else if (arguments[i] == QLatin1String("--idle-seconds"))
            options.idleSeconds = value;
    }
    return options;
}

// Dereferences the lookup unchecked, so both ids have to be known to browserForBundleId.
Browser browserOf(Kind kind)
{
    return *browserForBundleId(kind == Kind::chromium ? QStringLiteral("chromium")
                                                      : QStringLiteral("firefox-esr"));
}

// Tests the condition before the deadline, so one that already holds returns at once. It sleeps 10
// ms between tests, which is also the error of a time taken after it returns. No event loop runs
// meanwhile, and a condition that blocks can overrun the timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Sorts its own copy, so the caller's order survives. The index is cut to a whole number: 30
// values at 0.95 give 28.5 and so index 28, the 29th smallest. The clamp matters for a fraction of
// 1, which would point one past the end.
double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype index = qMin(values.size() - 1, qsizetype(fraction * double(values.size())));
    return values[index];
}

void printFigure(const char *what, const QList<double> &millis)
{
    std::printf("%-52s median %8.3f ms   p95 %8.3f ms   (n=%lld)\n", what, percentile(millis, 0.5),
                percentile(millis, 0.95), qlonglong(millis.size()));
}

// CPU time, in clock ticks, of a process and all of its descendants.
qint64 cpuTicksOfTree(qint64 rootPid)
{
    // Takes one pass over /proc to collect every parent and tick count, and only then works out
    // who descends from the root, because a child can be listed before its parent.
    QHash<qint64, qint64> parentOf;
    QHash<qint64, qint64> ticksOf;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may exit between the listing and this open; it is left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name may hold spaces; the fields after it are space-separated.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        // Counted from the state field after the command name, index 1 is the parent's pid, and 11
        // and 12 are the user and system time in clock ticks.
        parentOf.insert(pid, fields[1].toLongLong());
        ticksOf.insert(pid, fields[11].toLongLong() + fields[12].toLongLong());
    }
    qint64 ticks = 0;
    for (auto it = ticksOf.cbegin(); it != ticksOf.cend(); ++it) {
        // Climbs from each process towards the root. With root 10, child 20 and grandchild 30, the
        // climb 30, 20, 10 adds the ticks of 30. The root counts itself on its first step. A
        // parent absent from the table reads as 0 and ends the climb.
        for (qint64 pid = it.key(); pid > 1; pid = parentOf.value(pid, 0)) {
            if (pid == rootPid) {
                ticks += it.value();
                break;
            }
        }
    }
    return ticks;
}

// The CPU use of each browser over the period, in percent of one core, while idle runs.
QList<double> cpuOver(const QList<qint64> &pids, int seconds, const std::function<void()> &idle)
{
    // Kept in the order of pids, as the differences below are matched by index.
    QList<qint64> before;
    for (const qint64 pid : pids)
        before.append(cpuTicksOfTree(pid));
    QElapsedTimer clock;
    clock.start();
    // The callback's own time comes on top of the one-second sleep, so calls are slightly more
    // than a second apart and the loop ends somewhat after the requested period.
    while (clock.elapsed() < seconds * 1000LL) {
        idle();
        QThread::msleep(1000);
    }
    // Uses the time that really passed. At 100 ticks per second, 60 s make 6000 ticks, so a growth
    // of 300 is 5 %. Work on several cores can exceed 100 %.
    const double elapsedTicks = double(clock.elapsed()) / 1000.0 * double(::sysconf(_SC_CLK_TCK));
    QList<double> percent;
    for (qsizetype i = 0; i < pids.size(); ++i)
        percent.append(100.0 * double(cpuTicksOfTree(pids[i]) - before[i]) / elapsedTicks);
    return percent;
}

// Waits for a window whose title starts with Hushtone and the page's title and ends with the
// browser's name. The result is empty when none appears within waitFor's 30 s.
QString windowOf(Kind kind, const QString &pageTitle)
{
    QStringList windows;
    waitFor([&] {
        windows = BrowserSession::windowsNamed(
            QStringLiteral("^Hushtone %1 .*%2$").arg(pageTitle, BrowserSession::browserName(kind)));
        return !windows.isEmpty();
    });
    return windows.isEmpty() ? QString() : windows.constLast();
}

// Runs the whole measurement on one session. startBrowsers fills in the two pids that the
// measuring methods rely on, so each of them needs a successful start before it. The browsers are
// started twice, once for each accessibility setting.
class Bench {
public:
    explicit Bench(const Options &chosen) : m_options(chosen) {}

    int run();

private:
    bool startBrowsers();
    void stopBrowsers();
    void measureCpu(const char *state, const std::function<void()> &idle);
    bool measureReads(Kind kind);
    bool measureTabSwitches(Kind kind);
    qint64 pidOf(Kind kind) const { return kind == Kind::chromium ? m_chromiumPid : m_firefoxPid; }

    Options m_options;
    BrowserSession m_session;
    // Replaced at each start, so a pid must not be kept across stopBrowsers.
    qint64 m_chromiumPid = 0;
    qint64 m_firefoxPid = 0;
};

bool Bench::startBrowsers()
{
    // As users start them: Chromium builds its pages' trees only once an assistive tool asks.
    m_chromiumPid = m_session.startBrowser(Kind::chromium,
                                           m_session.pageUrl(QStringLiteral("one.html")), false);
    m_firefoxPid =
        m_session.startBrowser(Kind::firefox, m_session.pageUrl(QStringLiteral("one.html")));
    // A pid only shows that the process was launched; the window titles show that both have loaded
    // the page.
    return m_chromiumPid > 0 && m_firefoxPid > 0 &&
           !windowOf(Kind::chromium, QStringLiteral("One")).isEmpty() &&
           !windowOf(Kind::firefox, QStringLiteral("One")).isEmpty();
}

void Bench::stopBrowsers()
{
    m_session.stopBrowser(m_chromiumPid);
    m_session.stopBrowser(m_firefoxPid);
}

// Measures both browsers over the same period, so they share whatever else the machine is doing.
// The two results come back in the order of the pids passed in.
void Bench::measureCpu(const char *state, const std::function<void()> &idle)
{
    // Start-up work settles first.
    QThread::sleep(10);
    const QList<double> percent =
        cpuOver({m_chromiumPid, m_firefoxPid}, m_options.idleSeconds, idle);
    std::printf("CPU over %d s idle, %-38s Chromium %6.2f %%   Firefox %6.2f %%\n",
                m_options.idleSeconds, state, percent[0], percent[1]);
    // Each measurement takes over a minute by default, and redirected output would otherwise sit
    // in the buffer.
    std::fflush(stdout);
}

bool Bench::measureReads(Kind kind)
{
    AtspiFrontTabBackend reader{[](const Browser &) { return false; }};
    const Browser browser = browserOf(kind);
    if (!BrowserSession::activateWindow(windowOf(kind, QStringLiteral("One"))))
        return false;
    // The whole reply is compared, status as well as address.
    const FrontTabReply expected{std::nullopt, ReaderStatus::ok,
                                 m_session.pageUrl(QStringLiteral("one.html"))};
    // The first correct answer is awaited untimed, so connecting and the building of the page's
    // tree stay out of the figures.
    if (!waitFor([&] { return reader.requestFrontTabAddress(browser, pidOf(kind)) == expected; }))
        return false;
    QList<double> millis;
    for (int i = 0; i < m_options.reads; ++i) {
        QElapsedTimer timer;
        timer.start();
        const FrontTabReply reply = reader.requestFrontTabAddress(browser, pidOf(kind));
        millis.append(double(timer.nsecsElapsed()) / 1e6);
        // A wrong or failed reply ends the run, as a quick failure would otherwise count as a
        // quick read.
        if (reply != expected)
            return false;
    }
    printFigure(qPrintable(QStringLiteral("one read, %1").arg(browser.name)), millis);
    return true;
}

bool Bench::measureTabSwitches(Kind kind)
{
    AtspiFrontTabBackend reader{[](const Browser &) { return false; }};
    // Atomic because the listener runs on another thread: the measuring thread only sleeps and
    // polls while it waits for a change, without an event loop.
    std::atomic<qint64> lastChange{0};
    QElapsedTimer clock;
    clock.start();
    reader.setTabChangeListener([&] { lastChange = clock.nsecsElapsed(); });
    const Browser browser = browserOf(kind);
    const QString one = m_session.pageUrl(QStringLiteral("one.html"));
    const QString two = m_session.pageUrl(QStringLiteral("two.html"));
    // A failed read counts as not being at the address, just like a different page.
    auto addressIs = [&](const QString &url) {
        return reader.requestFrontTabAddress(browser, pidOf(kind)) ==
               FrontTabReply{std::nullopt, ReaderStatus::ok, url};
    };
    // Opens page two in a second tab. Waiting until page one is no longer reported keeps the
    // typing from going to the old tab. Delete removes a completion the address bar may have
    // appended to the typed text. Afterwards page two is in front, with page one to its left.
    if (!BrowserSession::activateWindow(windowOf(kind, QStringLiteral("One"))) ||
        !waitFor([&] { return addressIs(one); }) ||
        !BrowserSession::pressKeys(QStringLiteral("ctrl+t")) ||
        !waitFor([&] { return !addressIs(one); }) ||
        !BrowserSession::pressKeys(QStringLiteral("ctrl+l")) || !BrowserSession::typeText(two) ||
        !BrowserSession::pressKeys(QStringLiteral("Delete Return")) ||
        !waitFor([&] { return addressIs(two); }))
        return false;

    QList<double> toListener;
    QList<double> toAddress;
    for (int i = 0; i < m_options.switches; ++i) {
        // Page two is in front at first, so even passes go back to page one and odd ones return to
        // page two.
        const bool back = i % 2 == 0;
        // Let the last switch's events drain before the next one is timed.
        QThread::msleep(300);
        // Taken before the keys are sent, which is why the tool's start-up is part of both
        // figures.
        const qint64 start = clock.nsecsElapsed();
        if (!BrowserSession::pressKeys(
                back ? QStringLiteral("ctrl+Page_Up") : QStringLiteral("ctrl+Page_Down"), 0))
            return false;
        // A stamp left by an earlier switch lies before start, so only a change from this one ends
        // the wait.
        if (!waitFor([&] { return lastChange > start; }, 5000))
            return false;
        // Uses the listener's own stamp, so the 10 ms polling step does not enter this figure.
        toListener.append(double(lastChange - start) / 1e6);
        if (!waitFor([&] { return addressIs(back ? one : two); }, 5000))
            return false;
        // Unlike the listener's figure, this one includes the polling steps and the reads
        // themselves.
        toAddress.append(double(clock.nsecsElapsed() - start) / 1e6);
    }
    printFigure(qPrintable(QStringLiteral("tab switch to listener, %1").arg(browser.name)),
                toListener);
    printFigure(qPrintable(QStringLiteral("tab switch to new address read, %1").arg(browser.name)),
                toAddress);
    // After an even number of switches, such as the default 30, page two is in front, so this
    // closes the tab opened above.
    BrowserSession::pressKeys(QStringLiteral("ctrl+w"));
    return true;
}

int Bench::run()
{
    // Stops at the first service that fails, and the session's error text tells which it was.
    if (!m_session.startAccessibilityBus() || !m_session.startWindowManager() ||
        !m_session.startPageServer()) {
        std::fprintf(stderr, "%s\n", qPrintable(m_session.error()));
        return 1;
    }
    std::printf("Times include starting xdotool (a few ms) for tab switches.\n");

    // Set before the browsers start, so that they run under this setting from the beginning.
    AccessibilitySwitch::setEnabled(false);
    if (!startBrowsers())
        return 1;
    measureCpu("accessibility off:", [] {});
    // The second round needs fresh processes, not ones that started with accessibility off.
    stopBrowsers();

    AccessibilitySwitch::setEnabled(true);
    if (!startBrowsers())
        return 1;
    {
        // Wait until both are on the bus; the reader then leaves, so nobody listens.
        AtspiFrontTabBackend probe{[](const Browser &) { return false; }};
        for (const Kind kind : {Kind::chromium, Kind::firefox}) {
            if (!waitFor([&] {
                    return probe.determinePermission(browserOf(kind), {pidOf(kind)}, false) ==
                           ReaderStatus::ok;
                }))
                return 1;
        }
    }
    measureCpu("accessibility on, no reader:", [] {});
    {
        // Lives only for this block, so its load falls on this measurement and not on the timed
        // reads that follow, which create their own readers.
        AtspiFrontTabBackend reader{[](const Browser &) { return false; }};
        reader.setTabChangeListener([] {});
        const QString chromiumWindow = windowOf(Kind::chromium, QStringLiteral("One"));
        BrowserSession::activateWindow(chromiumWindow);
        measureCpu("on, reader reading both each second:", [&] {
            // The replies are dropped; only the work they cause in the browsers matters here.
            reader.requestFrontTabAddress(browserOf(Kind::chromium), m_chromiumPid);
            reader.requestFrontTabAddress(browserOf(Kind::firefox), m_firefoxPid);
        });
    }

    for (const Kind kind : {Kind::chromium, Kind::firefox}) {
        // Reads come first because they expect page one in the front tab, which the tab switches
        // change.
        if (!measureReads(kind) || !measureTabSwitches(kind)) {
            std::fprintf(stderr, "%s did not answer as expected\n",
                         qPrintable(BrowserSession::browserName(kind)));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Checked before Bench is built, so nothing is started outside a session with a display and a
    // bus.
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "run it inside tests/support/run-in-session.sh\n");
        return 1;
    }
    Bench bench(parseOptions(app.arguments()));
    return bench.run();
}
