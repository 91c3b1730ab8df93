// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/Failure.h"
#include "browsers/FrontTabBackend.h"
#include "browsers/ReaderFuture.h"

#include <functional>
#include <memory>
#include <QFuture>
#include <QtConcurrent>
#include <QThreadPool>

// Reads browsers' front tabs and checks access to them, one request at a time on a private
// reader thread, while the caller on the GUI thread awaits the result.
class BrowserURLReader {
public:
    explicit BrowserURLReader(std::unique_ptr<FrontTabBackend> backend);
    ~BrowserURLReader();

    BrowserURLReader(const BrowserURLReader &) = delete;
    BrowserURLReader &operator=(const BrowserURLReader &) = delete;

    // Blocking; only on the reader thread, through perform().
    TabReadResult readFrontTabAddress(const Browser &browser, qint64 pid);
    AccessCheckResult checkAutomationAccess(const Browser &browser, const QList<qint64> &pids,
                                            bool ask);

    // Runs the work on the reader thread; awaiting the answer resumes the caller on its own
    // thread, always on a later turn of its event loop.
    template <typename Work> ReaderFuture<std::invoke_result_t<Work>> perform(Work work)
    {
        return ReaderFuture<std::invoke_result_t<Work>>(
            QtConcurrent::run(&m_queue, std::move(work)));
    }

    void setTabChangeListener(std::function<void()> listener);

private:
    std::unique_ptr<FrontTabBackend> m_backend;
    QThreadPool m_queue;
};
