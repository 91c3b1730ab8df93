// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/FadowApp.h"
#include "browsers/BrowserWatcher.h"
#include "model/AppSettings.h"
#include "platform/linux/atspi/AccessibilitySwitch.h"
#include "platform/linux/atspi/AtspiFrontTabBackend.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "support/BrowserSession.h"
#include "support/FakeDisplayFilter.h"
#include "support/PrivateSession.h"

#include <algorithm>
#include <csignal>
#include <mutex>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

// A real Chromium in front with a listed site, then stopped (SIGSTOP) while the real X11
// tracking, the real accessibility-bus reader and the browser watcher keep running in this
// process. Shared by the fault test, which checks bounds, and the harness under bench/, which
// prints the figures.

// The real reader, timing every front-tab read on the reader's thread.
class TimedFrontTabBackend final : public FrontTabBackend {
public:
    struct Read {
        qint64 elapsedMs;
        FrontTabReply reply;
    };

    TimedFrontTabBackend() : m_real([](const Browser &) { return false; }) {}

    FrontTabReply requestFrontTabAddress(const Browser &browser, qint64 pid) override
    {
        QElapsedTimer timer;
        timer.start();
        FrontTabReply reply = m_real.requestFrontTabAddress(browser, pid);
        const std::lock_guard<std::mutex> locker(m_lock);
        m_finished.push_back({timer.elapsed(), reply});
        return reply;
    }
    ReaderStatus determinePermission(const Browser &browser, const QList<qint64> &pids,
                                     bool ask) override
    {
        return m_real.determinePermission(browser, pids, ask);
    }
    void setTabChangeListener(std::function<void()> listener) override
    {
        m_real.setTabChangeListener(std::move(listener));
    }

    std::vector<Read> reads() const
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        return m_finished;
    }

private:
    AtspiFrontTabBackend m_real;
    mutable std::mutex m_lock;
    std::vector<Read> m_finished;
};

// Ticks every 5 ms on the GUI thread and keeps the gaps between ticks: a gap much longer
// than the interval is a turn of the event loop that something held up.
class EventLoopGapMeter {
public:
    EventLoopGapMeter()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout,
                         [this] { m_gaps.push_back(m_sinceLast.restart()); });
    }
    void start()
    {
        m_gaps.clear();
        m_sinceLast.start();
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }

    qint64 worstMs() const
    {
        return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end());
    }
    qint64 percentileMs(double fraction) const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<qint64> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
    }
    size_t ticks() const { return m_gaps.size(); }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceLast;
    std::vector<qint64> m_gaps;
};

class FrozenBrowserScenario {
public:
    static constexpr int browserTimeoutMs = 30000;
    static QString listedHost() { return QStringLiteral("127.0.0.1"); }

    ~FrozenBrowserScenario()
    {
        // A failed run must not leave a stopped browser behind; the session kills it.
        if (browserPid > 0)
            ::kill(pid_t(browserPid), SIGCONT);
        app.reset();
        letCancelledTasksEnd();
    }

    // Brings up the session's pieces, the program's pieces and Chromium on a listed page in
    // front; answers why not when something did not come up.
    QString start()
    {
        if (!session.startAccessibilityBus() || !session.startWindowManager() ||
            !session.startPageServer())
            return session.error();
        if (!AccessibilitySwitch::setEnabled(true))
            return QStringLiteral("the accessibility switch did not turn on");
        const QString iniPath = dir.filePath(QStringLiteral("frozen.ini"));
        {
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
            settings.setHasCompletedOnboarding(true);
            settings.setWebsiteHosts({listedHost()});
        }
        auto timed = std::make_unique<TimedFrontTabBackend>();
        reader = timed.get();
        PlatformServices platform;
        platform.workspace = std::make_unique<LinuxWorkspace>();
        platform.frontTabBackend = std::move(timed);
        platform.displayFilter = [state = filter](DefaultsStore &) {
            return std::make_unique<FakeDisplayFilter>(state);
        };
        app = std::make_unique<FadowApp>(std::move(platform),
                                         std::make_unique<DefaultsStore>(iniPath));

        browserPid = session.startBrowser(BrowserSession::Kind::chromium,
                                          session.pageUrl(QStringLiteral("one.html")));
        if (browserPid <= 0)
            return QStringLiteral("Chromium did not start");
        QStringList windows;
        if (!processEventsUntil(
                [&windows] {
                    return !(windows =
                                 BrowserSession::windowsNamed(QStringLiteral("^Hushtone One")))
                                .isEmpty();
                },
                browserTimeoutMs))
            return QStringLiteral("Chromium's window did not appear");
        if (!BrowserSession::activateWindow(windows.first()))
            return QStringLiteral("Chromium's window did not take the focus");
        if (!processEventsUntil(
                [this] {
                    return filter->enabled &&
                           app->browsers().frontmostHost() == std::optional(listedHost());
                },
                browserTimeoutMs))
            return QStringLiteral("the listed site in front did not turn the screen gray");
        return {};
    }

    // Stops the browser and runs the event loop for the time given while measuring it;
    // answers the reads that ended meanwhile.
    std::vector<TimedFrontTabBackend::Read> freezeFor(int ms)
    {
        const size_t before = reader->reads().size();
        ::kill(pid_t(browserPid), SIGSTOP);
        meter.start();
        processEventsUntil([] { return false; }, ms);
        meter.stop();
        std::vector<TimedFrontTabBackend::Read> during = reader->reads();
        during.erase(during.begin(), during.begin() + qsizetype(before));
        return during;
    }

    // Lets the browser run again; true once it answers a read again.
    bool thaw()
    {
        ::kill(pid_t(browserPid), SIGCONT);
        const size_t before = reader->reads().size();
        return processEventsUntil(
            [this, before] {
                const std::vector<TimedFrontTabBackend::Read> reads = reader->reads();
                return std::any_of(reads.begin() + qsizetype(before), reads.end(),
                                   [](const TimedFrontTabBackend::Read &read) {
                                       return !read.reply.sendError.has_value();
                                   });
            },
            browserTimeoutMs);
    }

    BrowserSession session;
    QTemporaryDir dir;
    std::shared_ptr<FakeDisplayFilterState> filter = std::make_shared<FakeDisplayFilterState>();
    TimedFrontTabBackend *reader = nullptr;
    std::unique_ptr<FadowApp> app;
    EventLoopGapMeter meter;
    qint64 browserPid = 0;
};
