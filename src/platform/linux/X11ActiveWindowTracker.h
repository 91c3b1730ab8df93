#pragma once

#include "platform/RunningApplication.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QTimer>

class DesktopEntryIndex;
class QSocketNotifier;
class X11Connection;

// Follows the root window's _NET_ACTIVE_WINDOW on a connection of its own, woken by the
// server's property notifications, and tells which application is in front. GUI thread.
class X11ActiveWindowTracker final : public QObject {
    Q_OBJECT

public:
    // Window managers write "no active window" between two windows; only a gap that lasts
    // this long means that no application is in front.
    static constexpr std::chrono::milliseconds noWindowSettleTime{200};

    // Connects to the display ($DISPLAY when empty). Without a connection it reports no
    // frontmost application and never signals.
    explicit X11ActiveWindowTracker(const DesktopEntryIndex &entries,
                                    const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11ActiveWindowTracker() override;

    bool isConnected() const;
    std::optional<RunningApplication> frontmostApplication() const { return current; }

Q_SIGNALS:
    // Once per change of the frontmost application (id or process), with the new one.
    void frontmostApplicationChanged(const std::optional<RunningApplication> &application);

private:
    void readEvents();
    void readActiveWindow();
    void connectionLost();
    void report(const std::optional<RunningApplication> &application);

    const DesktopEntryIndex &entries;
    std::unique_ptr<X11Connection> x11;
    QSocketNotifier *notifier = nullptr;
    QTimer noWindowTimer;
    std::optional<RunningApplication> current;
};
