#include "platform/linux/frontmost/FrontmostApplicationReporter.h"

#include "platform/linux/frontmost/WindowApplication.h"

FrontmostApplicationReporter::FrontmostApplicationReporter(const DesktopEntryIndex &index,
                                                           QObject *parent)
    : QObject(parent), entries(index)
{
    noWindowTimer.setSingleShot(true);
    noWindowTimer.setInterval(noWindowSettleTime);
    connect(&noWindowTimer, &QTimer::timeout, this, [this] { report(std::nullopt); });
}

void FrontmostApplicationReporter::start(const std::optional<WindowFacts> &focused)
{
    noWindowTimer.stop();
    current = focused ? std::optional(applicationOfWindow(*focused, entries)) : std::nullopt;
}

void FrontmostApplicationReporter::windowFocused(const WindowFacts &facts)
{
    noWindowTimer.stop();
    report(applicationOfWindow(facts, entries));
}

void FrontmostApplicationReporter::noWindowFocused()
{
    // A gap that is already being timed keeps its start: the next word decides.
    if (!noWindowTimer.isActive() && current)
        noWindowTimer.start();
}

void FrontmostApplicationReporter::sourceLost()
{
    noWindowTimer.stop();
    report(std::nullopt);
}

void FrontmostApplicationReporter::report(const std::optional<RunningApplication> &application)
{
    if (application == current)
        return;
    current = application;
    Q_EMIT frontmostApplicationChanged(current);
}
