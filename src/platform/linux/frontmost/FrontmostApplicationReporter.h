// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/WindowFacts.h"
#include "platform/RunningApplication.h"

#include <chrono>
#include <optional>
#include <QObject>
#include <QTimer>

class DesktopEntryIndex;

// Turns what a session says about focus ("this window is focused", "nothing is") into the
// program's notifications: one per change of the application in front, none when focus
// moves between windows of the same one, and "nothing in front" only when the gap lasts
// longer than a window manager's handover between two windows. GUI thread.
class FrontmostApplicationReporter final : public QObject {
    Q_OBJECT

public:
    // Window managers and compositors report "no focused window" between two windows; only
    // a gap that lasts this long means that no application is in front.
    static constexpr std::chrono::milliseconds noWindowSettleTime{200};

    explicit FrontmostApplicationReporter(const DesktopEntryIndex &entries,
                                          QObject *parent = nullptr);

    // What is in front when watching starts; sets the state without a notification.
    void start(const std::optional<WindowFacts> &focused);
    void windowFocused(const WindowFacts &facts);
    // Nothing focused, or a window that vanished before it could be read.
    void noWindowFocused();
    // The source is gone for good: nothing is in front from now on, at once.
    void sourceLost();

    std::optional<RunningApplication> frontmostApplication() const { return m_current; }

Q_SIGNALS:
    void frontmostApplicationChanged(const std::optional<RunningApplication> &application);

private:
    void report(const std::optional<RunningApplication> &application);

    const DesktopEntryIndex &m_entries;
    QTimer m_noWindowTimer;
    std::optional<RunningApplication> m_current;
};
