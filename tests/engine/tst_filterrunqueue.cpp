// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FilterRunQueue.h"

#include <QTest>

namespace {
// In the tables: -1 none, 0 off, 1 on.
std::optional<bool> tri(int value)
{
    // Only 1 becomes true; a 2 typed into a table by mistake would silently read as off.
    return value < 0 ? std::nullopt : std::optional<bool>(value == 1);
}
} // namespace

// Checks the queue as a plain state machine: each table row builds a queue in a given state, makes
// one call and compares both the returned switch and the fields afterwards. The returned value is
// the switch to start now, and an empty one means there is nothing to start.
class TestFilterRunQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void request_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("applied");
        QTest::addColumn<bool>("wish");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("runningAfter");

        // The wish equals what is applied, yet it still matters: it waits in desired, and a later
        // finish(true) would find on applied, off wanted, and answer off.
        QTest::newRow("switch in progress takes the wish later") << 1 << 0 << false << -1 << 1;
        QTest::newRow("already in effect") << -1 << 1 << true << -1 << -1;
        // With applied unknown, even a wish for off has to run, since nothing proves the screen is
        // off already.
        QTest::newRow("applied undetermined starts a switch") << -1 << -1 << false << 0 << 0;
        QTest::newRow("applied differs starts a switch") << -1 << 0 << true << 1 << 1;
    }

    void request()
    {
        QFETCH(int, running);
        QFETCH(int, applied);
        QFETCH(bool, wish);
        QFETCH(int, answer);
        QFETCH(int, runningAfter);

        // The initializers go applied, running, desired, while the table lists running first.
        FilterRunQueue queue{tri(applied), tri(running), std::nullopt};
        QCOMPARE(queue.request(wish), tri(answer));
        QCOMPARE(queue.desired, std::optional<bool>(wish));
        QCOMPARE(queue.running, tri(runningAfter));
        // A request never touches applied, even when it starts a switch; the outcome is known only
        // at finish.
        QCOMPARE(queue.applied, tri(applied));
    }

    void finish_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("desired");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("runningAfter");
        QTest::addColumn<int>("appliedAfter");
        QTest::addColumn<int>("desiredAfter");

        // applied starts at 0 in every row, so the rows show what finish writes.
        QTest::newRow("nothing running") << -1 << true << 1 << -1 << -1 << 0 << 1;
        QTest::newRow("ok, no pending wish") << 1 << true << -1 << -1 << -1 << 1 << -1;
        QTest::newRow("ok, pending wish equal") << 1 << true << 1 << -1 << -1 << 1 << 1;
        // The switch to on succeeded, so applied is 1, but off was wished meanwhile: finish
        // answers 0 and already marks it as running.
        QTest::newRow("ok, pending wish differs") << 1 << true << 0 << 0 << 0 << 1 << 0;
        // Dropping the wish keeps a failed switch from being repeated by itself; applied becomes
        // unknown because the screen's state is no longer certain.
        QTest::newRow("failed, wish equal is dropped") << 1 << false << 1 << -1 << -1 << -1 << -1;
        QTest::newRow("failed, no pending wish") << 1 << false << -1 << -1 << -1 << -1 << -1;
        QTest::newRow("failed, pending wish differs") << 1 << false << 0 << 0 << 0 << -1 << 0;
    }

    void finish()
    {
        QFETCH(int, running);
        QFETCH(bool, ok);
        QFETCH(int, desired);
        QFETCH(int, answer);
        QFETCH(int, runningAfter);
        QFETCH(int, appliedAfter);
        QFETCH(int, desiredAfter);

        FilterRunQueue queue{false, tri(running), tri(desired)};
        QCOMPARE(queue.finish(ok), tri(answer));
        QCOMPARE(queue.running, tri(runningAfter));
        QCOMPARE(queue.applied, tri(appliedAfter));
        QCOMPARE(queue.desired, tri(desiredAfter));
    }

    // Wishes on, off, on made while a switch to off runs: exactly one more switch, to on.
    void onlyTheLastWishDuringASwitchRuns()
    {
        FilterRunQueue queue{true, std::nullopt, std::nullopt};
        QCOMPARE(queue.request(false), std::optional<bool>(false));
        QCOMPARE(queue.request(true), std::nullopt);
        QCOMPARE(queue.request(false), std::nullopt);
        QCOMPARE(queue.request(true), std::nullopt);
        // Off has just been applied and the last wish is on, so the two differ and one more switch
        // starts.
        QCOMPARE(queue.finish(true), std::optional<bool>(true));
        QCOMPARE(queue.finish(true), std::nullopt);
        // The extra parentheses keep the macro from splitting the braced initializer at its
        // commas.
        QCOMPARE(queue, (FilterRunQueue{true, std::nullopt, true}));
    }
};

QTEST_GUILESS_MAIN(TestFilterRunQueue)
#include "tst_filterrunqueue.moc"
