// SPDX-License-Identifier: GPL-3.0-or-later
// A browser that stops answering while in front: Debian's Chromium, stopped with SIGSTOP
// while its listed site is in front, read by the real accessibility-bus reader and followed
// by the browser watcher. bench/frozen_browser.cpp prints the figures of the same run.
#include "browsers/ReaderStatus.h"
#include "engine/ColorFilterController.h"
#include "support/FrozenBrowser.h"

#include <QTest>

namespace {
// The reader's reply timeout, and what a loaded machine may add to it.
constexpr qint64 readBoundMs = 2000;
constexpr qint64 schedulingSlackMs = 750;
// Far above the 50 ms the window must stay under: catches a read made on the GUI thread,
// never a busy machine.
constexpr qint64 stallSanityBoundMs = 250;
} // namespace

class TestFrozenBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stoppedBrowserKeepsTheLastHostAndTheWindowResponsive()
    {
        FrozenBrowserScenario scenario;
        const QString failure = scenario.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const int switches = scenario.filter->setCount();

        // Long enough for two reads to time out, with the watcher's pause between them.
        const std::vector<TimedFrontTabBackend::Read> reads = scenario.freezeFor(7000);
        int timedOut = 0;
        for (const TimedFrontTabBackend::Read &read : reads) {
            QVERIFY2(read.elapsedMs <= readBoundMs + schedulingSlackMs,
                     qPrintable(QString::number(read.elapsedMs)));
            timedOut += read.reply.sendError == std::optional(ReaderStatus::timedOut);
        }
        QVERIFY2(timedOut >= 2, qPrintable(QString::number(timedOut)));
        QVERIFY2(scenario.meter.worstMs() < stallSanityBoundMs,
                 qPrintable(QString::number(scenario.meter.worstMs())));
        QVERIFY(scenario.meter.ticks() > 100);

        // The host stays as last read: nothing switched, nothing waits for an answer.
        BrowserWatcher &watcher = scenario.app->browsers();
        QCOMPARE(watcher.frontmostHost(), std::optional(FrozenBrowserScenario::listedHost()));
        QVERIFY(!watcher.isResolving());
        QVERIFY(scenario.filter->enabled);
        QCOMPARE(scenario.filter->setCount(), switches);
        QVERIFY(!scenario.app->controller().lastRunFailed());

        QVERIFY(scenario.thaw());
        QCOMPARE(watcher.frontmostHost(), std::optional(FrozenBrowserScenario::listedHost()));
        QCOMPARE(scenario.filter->setCount(), switches);
    }
};

QTEST_GUILESS_MAIN(TestFrozenBrowser)
#include "tst_frozenbrowser.moc"
