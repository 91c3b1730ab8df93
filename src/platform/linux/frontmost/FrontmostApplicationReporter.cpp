// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/FrontmostApplicationReporter.h"

#include "platform/linux/frontmost/WindowApplication.h"

// Folds focus events into one remembered application and signals only when it changes. A focused
// window and a lost source go straight to report(), while a missing focus only starts a
// single-shot timer, which reports nothing in front if no window is focused before it fires. The
// other entry points stop that timer first, so an old gap cannot overwrite newer state.
FrontmostApplicationReporter::FrontmostApplicationReporter(const DesktopEntryIndex &entries,
                                                           QObject *parent)
    : QObject(parent), m_entries(entries)
{
    m_noWindowTimer.setSingleShot(true);
    m_noWindowTimer.setInterval(noWindowSettleTime);
    connect(&m_noWindowTimer, &QTimer::timeout, this, [this] { report(std::nullopt); });
}

void FrontmostApplicationReporter::start(const std::optional<WindowFacts> &focused)
{
    m_noWindowTimer.stop();
    m_current = focused ? std::optional(applicationOfWindow(*focused, m_entries)) : std::nullopt;
}

void FrontmostApplicationReporter::windowFocused(const WindowFacts &facts)
{
    m_noWindowTimer.stop();
    report(applicationOfWindow(facts, m_entries));
}

void FrontmostApplicationReporter::noWindowFocused()
{
    // A gap that is already being timed keeps its start: the next word decides.
    if (!m_noWindowTimer.isActive() && m_current)
        m_noWindowTimer.start();
}

void FrontmostApplicationReporter::sourceLost()
{
    m_noWindowTimer.stop();
    report(std::nullopt);
}

void FrontmostApplicationReporter::report(const std::optional<RunningApplication> &application)
{
    if (application == m_current)
        return;
    // Stored before the signal goes out, so a slot that calls frontmostApplication() already reads
    // the new value.
    m_current = application;
    Q_EMIT frontmostApplicationChanged(m_current);
}
