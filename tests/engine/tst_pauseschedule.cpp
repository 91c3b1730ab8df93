// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ColorFilterController.h"
#include "engine/PauseSchedule.h"
#include "engine/SystemColorFilter.h"
#include "model/AppSettings.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontmostHostSource.h"
#include "support/FakeWorkspace.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

using namespace std::chrono_literals;

const QString listedApp = QStringLiteral("org.gnome.TextEditor");
const QDateTime start = QDateTime(QDate(2026, 12, 20), QTime(15, 0), QTimeZone::utc());
// Short, so that a test sees the schedule look at the clock again without waiting long.
constexpr std::chrono::milliseconds longestWait = 20ms;

// One program run over a settings file with a listed application in front and a clock the
// test sets; a second run on the same file is the next start of the program.
struct Run {
    Run(const QString &iniPath, std::shared_ptr<FakeDisplayFilterState> filterState,
        std::shared_ptr<QDateTime> clock)
        : state(std::move(filterState)), settings(std::make_unique<DefaultsStore>(iniPath)),
          filter([this] { return std::make_unique<FakeDisplayFilter>(state); }),
          pause(
              settings, [clock] { return *clock; }, longestWait)
    {
        settings.setHasCompletedOnboarding(true);
        settings.setAppBundleIds({listedApp});
        workspace.front = RunningApplication{listedApp, 1};
        controller.emplace(settings, browsers, workspace, filter);
        settle();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FakeDisplayFilterState> state;
    AppSettings settings;
    FakeFrontmostHostSource browsers;
    FakeWorkspace workspace;
    SystemColorFilter filter;
    PauseSchedule pause;
    std::optional<ColorFilterController> controller;
};

} // namespace

class TestPauseSchedule : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_iniPath;
    std::shared_ptr<FakeDisplayFilterState> m_state;
    std::shared_ptr<QDateTime> m_clock;

    std::unique_ptr<Run> run() { return std::make_unique<Run>(m_iniPath, m_state, m_clock); }

private Q_SLOTS:
    void init()
    {
        m_iniPath = m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) +
                                   QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-') +
                                   QStringLiteral(".ini"));
        QFile::remove(m_iniPath);
        m_state = std::make_shared<FakeDisplayFilterState>();
        m_clock = std::make_shared<QDateTime>(start);
    }

    void pausingWhileGrayGivesColourAtOnceAndChangesNothingElse()
    {
        auto app = run();
        QVERIFY(m_state->enabled);
        app->pause.pauseFor(15min);
        QCOMPARE(app->pause.pausedUntil().value_or(QDateTime()), start.addSecs(15 * 60));
        Run::settle();
        QVERIFY(!m_state->enabled);
        QVERIFY(app->settings.isEnabled());
        QCOMPARE(app->settings.mode(), FilterMode::filterOnlyIn);
        QCOMPARE(app->settings.appBundleIds(), QStringList{listedApp});

        // Nothing in front turns it gray while paused.
        app->workspace.activate(listedApp);
        Run::settle();
        QVERIFY(!m_state->enabled);
    }

    // The end is stored with the pause, so a restart in between ends it at the same time,
    // and a pause that ran out while the program was not running is over at the start.
    void pauseEndsAtTheStoredTimeAcrossARestart_data()
    {
        QTest::addColumn<int>("restartAfterMinutes");
        QTest::newRow("restart during the pause") << 5;
        QTest::newRow("restart after its end") << 20;
    }

    void pauseEndsAtTheStoredTimeAcrossARestart()
    {
        QFETCH(int, restartAfterMinutes);
        {
            auto first = run();
            first->pause.pauseFor(15min);
            Run::settle();
            QVERIFY(!m_state->enabled);
        }

        *m_clock = start.addSecs(restartAfterMinutes * 60);
        auto again = run();
        if (restartAfterMinutes < 15) {
            QCOMPARE(again->pause.pausedUntil().value_or(QDateTime()), start.addSecs(15 * 60));
            QVERIFY(!m_state->enabled);
            *m_clock = start.addSecs(15 * 60);
            QTRY_VERIFY(m_state->enabled);
        }
        QVERIFY(m_state->enabled);
        QVERIFY(!again->pause.pausedUntil());
        QVERIFY(!AppSettings(std::make_unique<DefaultsStore>(m_iniPath)).pause());
    }

    // Qt's timers run on the monotonic clock, which stops in a suspend and ignores a clock
    // that is set: the pause follows the wall clock instead, and a clock set back before the
    // pause began cannot make it last longer than asked.
    void wallClockJumps_data()
    {
        QTest::addColumn<int>("jumpSeconds");
        QTest::addColumn<QDateTime>("until");
        QTest::newRow("forward past the end (or a suspend)") << 3600 << QDateTime();
        QTest::newRow("forward within the pause") << 60 << start.addSecs(15 * 60);
        QTest::newRow("back by an hour") << -3600 << start.addSecs(-3600 + 15 * 60);
    }

    void wallClockJumps()
    {
        QFETCH(int, jumpSeconds);
        QFETCH(QDateTime, until);
        auto app = run();
        app->pause.pauseFor(15min);
        Run::settle();
        *m_clock = start.addSecs(jumpSeconds);
        QTest::qWait(int(longestWait.count()) * 5);
        QCOMPARE(app->pause.pausedUntil().value_or(QDateTime()), until);
        QCOMPARE(m_state->enabled, !until.isValid());
        QCOMPARE(AppSettings(std::make_unique<DefaultsStore>(m_iniPath)).pause().has_value(),
                 until.isValid());
    }

    void resumeEndsThePauseEarly()
    {
        auto app = run();
        app->pause.pauseUntilTomorrow();
        Run::settle();
        QVERIFY(!m_state->enabled);
        app->pause.resume();
        Run::settle();
        QVERIFY(m_state->enabled);
        QVERIFY(!app->pause.pausedUntil());
        app->pause.resume();
        QCOMPARE(m_state->setCount(), 3);
    }

    void untilTomorrowIsTheNextLocalMidnight_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::newRow("afternoon") << QTime(15, 0);
        QTest::newRow("a second before midnight") << QTime(23, 59, 59);
        QTest::newRow("midnight itself") << QTime(0, 0);
    }

    void untilTomorrowIsTheNextLocalMidnight()
    {
        QFETCH(QTime, now);
        const QDate today(2026, 12, 20);
        const QDateTime until = PauseSchedule::startOfNextDay(QDateTime(today, now).toUTC());
        QCOMPARE(until.toLocalTime(), QDateTime(today.addDays(1), QTime(0, 0)));
    }

    // What a pause left in the file is read back only when it makes sense; anything else
    // would keep the screen in colour for no reason the user can see.
    void storedPausesAreReadBackOnlyWhenSound_data()
    {
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("until");
        QTest::addColumn<bool>("paused");
        QTest::newRow("sound") << "2026-12-20T15:00:00.000Z"
                               << "2026-12-20T15:15:00.000Z" << true;
        QTest::newRow("ends before it starts") << "2026-12-20T15:15:00.000Z"
                                               << "2026-12-20T15:00:00.000Z" << false;
        QTest::newRow("no start") << ""
                                  << "2026-12-20T15:15:00.000Z" << false;
        QTest::newRow("not a time") << "2026-12-20T15:00:00.000Z"
                                    << "soon" << false;
    }

    void storedPausesAreReadBackOnlyWhenSound()
    {
        QFETCH(QString, since);
        QFETCH(QString, until);
        QFETCH(bool, paused);
        {
            QSettings ini(m_iniPath, QSettings::IniFormat);
            if (!since.isEmpty())
                ini.setValue(QStringLiteral("pausedSince"), since);
            ini.setValue(QStringLiteral("pausedUntil"), until);
        }
        auto app = run();
        QCOMPARE(app->pause.pausedUntil().has_value(), paused);
        QCOMPARE(m_state->enabled, !paused);
    }
};

QTEST_GUILESS_MAIN(TestPauseSchedule)
#include "tst_pauseschedule.moc"
