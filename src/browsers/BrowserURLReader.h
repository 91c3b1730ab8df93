#pragma once

#include "browsers/Failure.h"
#include "browsers/FrontTabReader.h"

#include <functional>
#include <memory>
#include <QFuture>
#include <QtConcurrent>
#include <QThreadPool>

// Reads browsers' front tabs and checks access to them, one request at a time on a private
// reader thread, while the caller on the GUI thread awaits the result.
class BrowserURLReader {
public:
    explicit BrowserURLReader(std::unique_ptr<FrontTabReader> reader);
    ~BrowserURLReader();

    BrowserURLReader(const BrowserURLReader &) = delete;
    BrowserURLReader &operator=(const BrowserURLReader &) = delete;

    // Blocking; only on the reader thread, through perform().
    TabReadResult readFrontTabAddress(const Browser &browser, qint64 pid);
    AccessCheckResult checkAutomationAccess(const Browser &browser, const QList<qint64> &pids,
                                            bool ask);

    // Runs the work on the reader thread. Awaiting the future resumes the caller on its own
    // thread. Keep the future in a variable while awaiting it: temporaries that live across
    // a suspension are destroyed twice by the compiler this project builds with.
    template <typename Work> QFuture<std::invoke_result_t<Work>> perform(Work work)
    {
        return QtConcurrent::run(&queue, std::move(work));
    }

    void setTabChangeListener(std::function<void()> listener);

private:
    std::unique_ptr<FrontTabReader> platform;
    QThreadPool queue;
};
