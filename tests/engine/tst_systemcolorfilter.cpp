// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SystemColorFilter.h"
#include "support/FakeDisplayFilter.h"
#include "support/LogCapture.h"

#include <QTest>
#include <thread>

// Drives the filter through the resolver handed to its constructor, which yields a fake backend or
// none. The tests judge it by how often the resolver ran, by the captured log lines and by the
// calls the fake recorded in a state object shared with the test.
class TestSystemColorFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingBackendLogsOnceAndAnswersFalse()
    {
        int resolutions = 0;
        // A null backend is a valid result that must be remembered: three requests below, one
        // resolution. The resolver may return a bare backend pointer, as here, or a
        // DisplayFilterChoice that also carries the candidates.
        SystemColorFilter filter([&resolutions] {
            ++resolutions;
            return std::unique_ptr<DisplayFilterBackend>();
        });
        // The capture begins after the filter is built and still expects the message, so the
        // message has to come from the first use, not from construction.
        LogCapture log;
        QVERIFY(!filter.setEnabled(true));
        // Off also answers false: without a backend no request counts as done, even one that asks
        // for colour.
        QVERIFY(!filter.setEnabled(false));
        QVERIFY(!filter.setEnabled(true));
        QCOMPARE(resolutions, 1);
        QCOMPARE(log.errors,
                 QStringList{QStringLiteral(
                     "SystemColorFilter: No grayscale filter is available on this desktop")});
    }

    // Each filter passed over is logged once with why, as information beside the one chosen
    // and as a warning where none is left.
    void candidatesLoggedOnce_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("logged");
        const QString category = QStringLiteral("SystemColorFilter: ");
        QTest::newRow("one chosen")
            << true
            << QStringList{
                   category + "Not using GNOME's colour effects: GNOME Shell is not running",
                   category + "Not using KWin's colour-blindness correction: KWin 5.27.5 is old",
                   category + "Using Hyprland's screen shader as the grayscale filter"};
        // The same two reasons as above, but worded "Cannot use" instead of "Not using", because
        // here they explain why there is no filter at all.
        QTest::newRow("none left")
            << false
            << QStringList{
                   category + "Cannot use GNOME's colour effects: GNOME Shell is not running",
                   category + "Cannot use KWin's colour-blindness correction: KWin 5.27.5 is old",
                   category + "No grayscale filter is available on this desktop"};
    }

    void candidatesLoggedOnce()
    {
        QFETCH(bool, found);
        QFETCH(QStringList, logged);
        const QList<DisplayFilterCandidate> passedOver{
            {DisplayFilterKind::gnomeColorEffects, FilterUnavailability::notRunning,
             QStringLiteral("GNOME Shell is not running")},
            {DisplayFilterKind::kwinColorBlindnessCorrection, FilterUnavailability::tooOld,
             QStringLiteral("KWin 5.27.5 is old")},
        };
        auto state = std::make_shared<FakeDisplayFilterState>();
        // The resolver captures locals by reference and runs only later, so passedOver, found and
        // state must be declared before the filter to outlive it.
        SystemColorFilter filter([&] {
            DisplayFilterChoice choice;
            choice.candidates = passedOver;
            if (found) {
                choice.backend = std::make_unique<FakeDisplayFilter>(state);
                // The chosen filter is listed as a candidate too, with no unavailability, and
                // comes last, matching the order of the expected lines.
                choice.candidates.append(
                    {DisplayFilterKind::hyprlandScreenShader, std::nullopt, QString()});
            }
            return choice;
        });
        LogCapture log;
        // Three uses in a row, the first a mere query, must together give just one set of lines.
        QCOMPARE(filter.isAvailable(), found);
        filter.setEnabled(true);
        filter.setEnabled(false);
        QCOMPARE(log.lines, logged);
        // The first two entries are compared so that both rows share one check; when a filter is
        // found, the list has the chosen one as a third entry.
        QCOMPARE(filter.candidates().mid(0, 2), passedOver);
    }

    void writesThenReadsBack_data()
    {
        QTest::addColumn<bool>("systemState");
        QTest::addColumn<bool>("ignoresWrites");
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("logged");

        // The write is expected even though the state already matches; the filter does not skip
        // it.
        QTest::newRow("on while already on") << true << false << true << true << QString();
        QTest::newRow("off") << true << false << false << true << QString();
        // The ignored writes start from the opposite of the request, otherwise reading back would
        // look like success.
        QTest::newRow("write ignored, on")
            << false << true << true << false
            << QStringLiteral("The grayscale filter did not turn on");
        QTest::newRow("write ignored, off")
            << true << true << false << false
            << QStringLiteral("The grayscale filter did not turn off");
    }

    void writesThenReadsBack()
    {
        QFETCH(bool, systemState);
        QFETCH(bool, ignoresWrites);
        QFETCH(bool, request);
        QFETCH(bool, answer);
        QFETCH(QString, logged);

        // The filter owns the backend, so the test keeps this shared state to preset the fake and
        // to see its calls.
        auto state = std::make_shared<FakeDisplayFilterState>();
        state->enabled = systemState;
        state->ignoresWrites = ignoresWrites;
        SystemColorFilter filter([state] { return std::make_unique<FakeDisplayFilter>(state); });
        LogCapture log;
        QCOMPARE(filter.setEnabled(request), answer);
        QCOMPARE(log.errors, logged.isEmpty()
                                 ? QStringList()
                                 : QStringList{QStringLiteral("SystemColorFilter: ") + logged});
        const QString set = request ? QStringLiteral("set on") : QStringLiteral("set off");
        // Exactly one write and then one read, in that order: a read before the write could not
        // show whether it took effect.
        QCOMPARE(state->calls, (QStringList{set, QStringLiteral("get")}));
    }

    void resolvesOnceWhenRaced()
    {
        // Atomic because either thread may run the resolver, and a faulty double resolution would
        // have both counting at once.
        std::atomic<int> resolutions = 0;
        SystemColorFilter filter([&] {
            ++resolutions;
            return std::unique_ptr<DisplayFilterBackend>();
        });
        LogCapture log;
        // Both threads make what may be the first use, so either can win the race; the checks hold
        // for both outcomes.
        std::thread other([&filter] { filter.setEnabled(true); });
        filter.setEnabled(true);
        // Joined before the checks, so that the other thread's resolution and logging are complete
        // when they are counted.
        other.join();
        QCOMPARE(resolutions.load(), 1);
        QCOMPARE(log.errors.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSystemColorFilter)
#include "tst_systemcolorfilter.moc"
