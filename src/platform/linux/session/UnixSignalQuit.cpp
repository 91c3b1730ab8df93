// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/UnixSignalQuit.h"

#include "platform/linux/session/ApplicationLog.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <semaphore.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
// Posted by the signal handler (sem_post is async-signal-safe), awaited by the watchdog.
sem_t signalArrived;
volatile sig_atomic_t firstSignal = 0;
// Bounds the watchdog's own switch: should a backend call hang too, SIGALRM's default action
// still ends the process.
constexpr unsigned watchdogSwitchLimitSeconds = 2;

void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    if (firstSignal == 0) {
        firstSignal = number;
        sem_post(&signalArrived);
    }
}

} // namespace

UnixSignalQuit::UnixSignalQuit(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        qCWarning(lcApplication,
                  "Cannot watch for termination signals; Ctrl+C will not quit cleanly");
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalQuit::handleSignal);

    sem_init(&signalArrived, 0, 0);
    // The m_watchdog never runs the handler itself, so a signal always reaches a thread that
    // can take it while the watchdog waits.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    m_watchdog = std::thread([this] { watch(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

UnixSignalQuit::~UnixSignalQuit()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    if (m_watchdog.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_finishedOrStopping.notify_all();
        sem_post(&signalArrived);
        m_watchdog.join();
        sem_destroy(&signalArrived);
    }
    if (signalPipe[0] >= 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

void UnixSignalQuit::setStuckQuitHandler(std::function<void()> leaveInColour)
{
    const std::lock_guard lock(m_mutex);
    m_stuckQuitHandler = std::move(leaveInColour);
}

void UnixSignalQuit::quitFinished()
{
    // Waits while the watchdog runs the handler: it ends the process before returning.
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_finishedOrStopping.notify_all();
}

void UnixSignalQuit::handleSignal()
{
    unsigned char number = 0;
    if (::read(signalPipe[1], &number, 1) == 1)
        qCInfo(lcApplication, "Received signal %d, quitting", int(number));
    QCoreApplication::quit();
}

void UnixSignalQuit::watch()
{
    while (sem_wait(&signalArrived) != 0 && errno == EINTR) {
    }
    std::unique_lock lock(m_mutex);
    if (m_finishedOrStopping.wait_for(lock, std::chrono::milliseconds(quitGraceMs),
                                      [this] { return m_finished || m_stopping; }))
        return;
    const int number = firstSignal;
    qCCritical(lcApplication,
               "Quitting did not finish within %d ms of signal %d; leaving the screen in "
               "colour and exiting",
               quitGraceMs, number);
    alarm(watchdogSwitchLimitSeconds);
    if (m_stuckQuitHandler)
        m_stuckQuitHandler();
    _exit(128 + number);
}
