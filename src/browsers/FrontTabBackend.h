// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/Browser.h"
#include "browsers/ReaderStatus.h"

#include <functional>
#include <optional>
#include <QString>

// What a browser answered to the request for its front tab's address.
struct FrontTabReply {
    // The request could not be delivered (browser not running, timeout, refused, ...).
    std::optional<ReaderStatus> sendError;
    // The browser answered with an error number (no window, no tab, ...); ok for none.
    ReaderStatus replyError = ReaderStatus::ok;
    // The address text the browser answered with, if any.
    std::optional<QString> text;

    friend bool operator==(const FrontTabReply &, const FrontTabReply &) = default;
};

// The platform's side of reading browsers' front tabs, beneath BrowserURLReader (which runs
// it on the reader thread) and BrowserWatcher (which decides when to read): two blocking
// operations, only ever called on the one reader thread, each bounded by a 2-second reply timeout
// (asking the user excepted), with the outcomes as ReaderStatus.
class FrontTabBackend {
public:
    virtual ~FrontTabBackend() = default;

    // pid: the process of the browser's frontmost window, 0 when unknown.
    virtual FrontTabReply requestFrontTabAddress(const Browser &browser, qint64 pid) = 0;
    // ReaderStatus::ok when the program may read the browser's tabs; with ask, the user may
    // be asked first (the call then waits for the answer). pids: the processes of the
    // browser's running instances, empty when it is not running.
    virtual ReaderStatus determinePermission(const Browser &browser, const QList<qint64> &pids,
                                             bool ask) = 0;
    // Called, on any thread, whenever a browser's front tab may have changed (tab switch,
    // navigation, window switch), so the tab is read again without waiting for the next pass.
    virtual void setTabChangeListener(std::function<void()> listener) = 0;
};
