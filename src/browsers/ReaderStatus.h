// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Status codes of front-tab requests and access checks. The values are the ones the
// browsers' scripting interface uses elsewhere, so the outcomes and the logged figures
// read the same on every platform. A browser may answer with any other number; the fixed
// underlying type holds it unchanged (ReaderStatus{-10000}).
enum class ReaderStatus : qint64 {
    ok = 0,
    processNotRunning = -600,
    timedOut = -1712,
    invalidIndex = -1719,
    noSuchObject = -1728,
    notPermitted = -1743,
    consentRequired = -1744,
    // The browser runs but is not on the accessibility bus: it started before accessibility
    // support was switched on and must be restarted.
    browserNotAccessible = -1800,
};

// The number the log messages print, as their "%lld" takes it.
constexpr long long loggedNumber(ReaderStatus status)
{
    return static_cast<long long>(status);
}
