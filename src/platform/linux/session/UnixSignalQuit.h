// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <QObject>
#include <thread>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into an orderly QCoreApplication::quit(), so the quit path runs
// and the screen is left in colour. The quit runs on the GUI thread, which may be stuck; a
// watchdog thread then leaves the screen in colour itself and ends the process. Only one
// instance may exist.
class UnixSignalQuit : public QObject {
    Q_OBJECT

public:
    // How long the quit a signal asked for may take before the watchdog steps in; the rest of
    // two seconds is the watchdog's own switch.
    static constexpr int quitGraceMs = 1500;

    explicit UnixSignalQuit(QObject *parent = nullptr);
    ~UnixSignalQuit() override;

    // What the watchdog runs, on its own thread, when the quit has not finished in time: the
    // GUI thread is stuck then and switches nothing, so this may switch the filter directly.
    // It must not need the GUI thread. Set once, before the event loop runs.
    void setStuckQuitHandler(std::function<void()> leaveInColour);
    // The quit step has run; from here on the watchdog does nothing. Call before anything the
    // handler uses is destroyed. GUI thread.
    void quitFinished();

private:
    void handleSignal();
    void watch();

    QSocketNotifier *m_notifier = nullptr;
    std::function<void()> m_stuckQuitHandler;
    std::mutex m_mutex;
    std::condition_variable m_finishedOrStopping;
    bool m_finished = false;
    bool m_stopping = false;
    std::thread m_watchdog;
};
