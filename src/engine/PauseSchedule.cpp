// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PauseSchedule.h"

#include "engine/ColorFilterControllerLog.h"
#include "model/AppSettings.h"

#include <algorithm>

// Keeps one single-shot timer in step with the pause stored in the settings, which hold the only
// copy of it. The public calls just write or clear that pause. check() does the rest: at
// construction, on every settings change and on each timeout it compares the clock with the pause,
// then ends it, moves it or waits again. Times are compared in UTC.
PauseSchedule::PauseSchedule(AppSettings &settings, Clock clock,
                             std::chrono::milliseconds longestWait, QObject *parent)
    : QObject(parent), m_settings(settings), m_clock(std::move(clock)), m_longestWait(longestWait)
{
    m_timer.setSingleShot(true);
    // Default timers may fire a little early, which would only cost another wait.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PauseSchedule::check);
    connect(&m_settings, &AppSettings::changed, this, &PauseSchedule::check);
    // A pause that ran out while the program was not running ends before anything is decided.
    check();
}

std::optional<QDateTime> PauseSchedule::pausedUntil() const
{
    const std::optional<PausePeriod> pause = m_settings.pause();
    return pause ? std::optional<QDateTime>(pause->until) : std::nullopt;
}

void PauseSchedule::pauseFor(std::chrono::minutes length)
{
    const QDateTime now = m_clock().toUTC();
    pauseUntil(now, now.addSecs(std::chrono::duration_cast<std::chrono::seconds>(length).count()));
}

void PauseSchedule::pauseUntilTomorrow()
{
    const QDateTime now = m_clock().toUTC();
    pauseUntil(now, startOfNextDay(now));
}

void PauseSchedule::resume()
{
    if (!m_settings.pause())
        return;
    qCInfo(lcColorFilterController, "Pause ended early");
    m_settings.setPause(std::nullopt);
}

QDateTime PauseSchedule::startOfNextDay(const QDateTime &now)
{
    // Stepping the date, not adding 24 hours, stays right on days a clock change makes shorter or
    // longer. At UTC+2, 23:30 on 5 May gives 22:00 UTC that day.
    return now.toLocalTime().date().addDays(1).startOfDay().toUTC();
}

void PauseSchedule::pauseUntil(const QDateTime &now, const QDateTime &until)
{
    // Drops a zero or negative length, leaving a pause already in effect untouched.
    if (until <= now)
        return;
    qCInfo(lcColorFilterController, "Paused until %s",
           qPrintable(until.toLocalTime().toString(Qt::ISODate)));
    m_settings.setPause(PausePeriod{now, until});
}

void PauseSchedule::check()
{
    const std::optional<PausePeriod> pause = m_settings.pause();
    if (!pause) {
        m_timer.stop();
        return;
    }
    const QDateTime now = m_clock().toUTC();
    if (now >= pause->until) {
        qCInfo(lcColorFilterController, "Pause over");
        m_settings.setPause(std::nullopt);
        return;
    }
    if (now < pause->since) {
        qCInfo(lcColorFilterController, "The clock went back; the pause keeps its length");
        // A pause from 10:00 to 10:30 seen at 09:00 becomes 09:00 to 09:30.
        m_settings.setPause(PausePeriod{now, now.addMSecs(pause->since.msecsTo(pause->until))});
        return;
    }
    const auto left = std::chrono::milliseconds(now.msecsTo(pause->until));
    // With 40 s left and a longest wait of 15 s, the waits are 15, 15 and 10 s.
    m_timer.start(std::max(std::chrono::milliseconds(1), std::min(left, m_longestWait)));
}
