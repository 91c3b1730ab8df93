// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/FrontTabBackend.h"

#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

// A browser side the test scripts: what a read or a permission check answers, optionally
// held until the test lets it go. Called on the reader thread.
class FakeFrontTabBackend final : public FrontTabBackend {
public:
    // Read on the reader thread under m_mutex, so once reads may be running change it through
    // setReply.
    FrontTabReply reply;
    ReaderStatus permission = ReaderStatus::ok;
    // While set, each read waits for one release() before it answers.
    bool holdReads = false;

    FrontTabReply requestFrontTabAddress(const Browser &browser, qint64 pid) override
    {
        // Logged before the wait, so a test can see through readCount that a held read has
        // arrived.
        record(QStringLiteral("read %1 %2").arg(browser.bundleId).arg(pid));
        QMutexLocker lock(&m_mutex);
        const bool hold = holdReads;
        // Waiting with the mutex held would block the test's setters and calls().
        lock.unlock();
        if (hold)
            m_gate.acquire();
        lock.relock();
        readThreads.append(QThread::currentThread());
        // Taken after the gate, so a reply set while the read was held is the one returned.
        return reply;
    }

    ReaderStatus determinePermission(const Browser &browser, const QList<qint64> &pids,
                                     bool ask) override
    {
        // Logs how many pids came, not which: two pids with ask give "check <id> 2 ask". Checks
        // are never held.
        record(QStringLiteral("check %1 %2%3")
                   .arg(browser.bundleId)
                   .arg(pids.size())
                   .arg(ask ? QStringLiteral(" ask") : QString()));
        QMutexLocker lock(&m_mutex);
        return permission;
    }

    void setTabChangeListener(std::function<void()> newListener) override
    {
        QMutexLocker lock(&m_mutex);
        m_listener = std::move(newListener);
    }

    // Thread-safe access for the test.
    void setReply(const FrontTabReply &next)
    {
        QMutexLocker lock(&m_mutex);
        reply = next;
    }
    void setReplyText(const QString &text) { setReply({std::nullopt, ReaderStatus::ok, text}); }
    void setPermission(ReaderStatus status)
    {
        QMutexLocker lock(&m_mutex);
        permission = status;
    }
    // Turning this off doesn't free a read already waiting; that one still needs release().
    void setHoldReads(bool hold)
    {
        QMutexLocker lock(&m_mutex);
        holdReads = hold;
    }
    // Releases add up, so one given early lets a later held read straight through.
    void release() { m_gate.release(); }
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    int readCount() const { return int(calls().filter(QStringLiteral("read ")).size()); }
    // Runs the listener on the calling thread with m_mutex held, so the listener must not call
    // back into this object's locking methods.
    void fireTabChange()
    {
        QMutexLocker lock(&m_mutex);
        if (m_listener)
            m_listener();
    }
    // Gets one entry per answered read. It has no locked getter, so look at it when no read is
    // under way.
    QList<QThread *> readThreads;

private:
    // Takes the mutex itself, so callers must not already hold it.
    void record(const QString &call)
    {
        QMutexLocker lock(&m_mutex);
        m_log.append(call);
    }

    mutable QMutex m_mutex;
    QSemaphore m_gate;
    QStringList m_log;
    std::function<void()> m_listener;
};
