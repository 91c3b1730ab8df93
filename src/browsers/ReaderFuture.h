// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <coroutine>
#include <QFuture>
#include <QFutureWatcher>

// The result of work sent to the reader thread, to be awaited on the GUI thread. Awaiting it
// always suspends and resumes the caller on a later turn of its event loop, even when the
// work has already finished, so a caller never runs on past a co_await it expected to
// yield at. Keep it in a named variable while awaiting it: GCC 12 destroys temporaries that
// live across a suspension twice.
template <typename T> class ReaderFuture {
public:
    explicit ReaderFuture(QFuture<T> pending) : m_future(std::move(pending)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) const
    {
        auto *watcher = new QFutureWatcher<T>();
        // The watcher reports a finished future through a posted event, never at once.
        QObject::connect(watcher, &QFutureWatcherBase::finished, [watcher, caller] {
            watcher->deleteLater();
            caller.resume();
        });
        watcher->setFuture(m_future);
    }
    T await_resume() const { return m_future.result(); }

    T result() const { return m_future.result(); }

private:
    QFuture<T> m_future;
};
