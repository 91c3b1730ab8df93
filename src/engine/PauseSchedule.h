// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <QDateTime>
#include <QObject>
#include <QTimer>

class AppSettings;

// Starts and ends pauses. A pause ends by the wall clock at the time stored with it: the
// schedule looks at the clock at least every `longestWait`, so neither a suspend (which stops
// Qt's monotonic timers) nor a clock changed meanwhile makes it end late by more than that.
// A clock set back before the pause's start moves the pause with it, so that it never lasts
// longer than asked. Lives on the GUI thread.
class PauseSchedule final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    static constexpr std::chrono::milliseconds defaultLongestWait{std::chrono::seconds(15)};

    explicit PauseSchedule(AppSettings &settings, Clock clock = &QDateTime::currentDateTimeUtc,
                           std::chrono::milliseconds longestWait = defaultLongestWait,
                           QObject *parent = nullptr);

    // The end of the pause in effect, or none.
    std::optional<QDateTime> pausedUntil() const;
    void pauseFor(std::chrono::minutes length);
    // Until the next local midnight: "tomorrow" begins with the new date.
    void pauseUntilTomorrow();
    void resume();

    // The next local midnight after the given time, in UTC.
    static QDateTime startOfNextDay(const QDateTime &now);

private:
    void pauseUntil(const QDateTime &now, const QDateTime &until);
    void check();

    AppSettings &m_settings;
    Clock m_clock;
    std::chrono::milliseconds m_longestWait;
    QTimer m_timer;
};
