// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/FrontmostApplicationReporter.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"

#include <memory>
#include <QByteArray>

class DesktopEntryIndex;
class QSocketNotifier;
class X11Connection;

// Follows the root window's _NET_ACTIVE_WINDOW on a connection of its own, woken by the
// server's property notifications, and tells which application is in front. GUI thread.
class X11ActiveWindowTracker final : public FrontmostApplicationSource {
    Q_OBJECT

public:
    static constexpr auto noWindowSettleTime = FrontmostApplicationReporter::noWindowSettleTime;

    // Connects to the display ($DISPLAY when empty). Without a connection it reports no
    // frontmost application and never signals.
    explicit X11ActiveWindowTracker(const DesktopEntryIndex &entries,
                                    const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11ActiveWindowTracker() override;

    bool isConnected() const;
    std::optional<RunningApplication> frontmostApplication() const override;

private:
    void readEvents();
    void readActiveWindow();
    void connectionLost();

    FrontmostApplicationReporter m_reporter;
    std::unique_ptr<X11Connection> m_x11;
    QSocketNotifier *m_notifier = nullptr;
};
