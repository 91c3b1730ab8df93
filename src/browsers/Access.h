// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/ReaderStatus.h"

// Whether the program may read a browser's front tab, as last learnt.
struct Access {
    enum class Kind {
        unavailable,  // the check failed for another reason, with its status code
        needsConsent, // the user has not been asked yet
        granted,
        denied, // the user refused
    };

    Kind kind = Kind::needsConsent;
    ReaderStatus code = ReaderStatus::ok; // meaningful for unavailable only

    static Access unavailable(ReaderStatus status) { return {Kind::unavailable, status}; }
    static Access needsConsent() { return {Kind::needsConsent, ReaderStatus::ok}; }
    static Access granted() { return {Kind::granted, ReaderStatus::ok}; }
    static Access denied() { return {Kind::denied, ReaderStatus::ok}; }

    friend bool operator==(const Access &a, const Access &b)
    {
        return a.kind == b.kind && (a.kind != Kind::unavailable || a.code == b.code);
    }
};
