// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/ReaderStatus.h"

#include <optional>
#include <QUrl>

// Why a front-tab read or an access check did not succeed.
struct Failure {
    enum class Kind {
        failed,        // any other failure, with its status code
        notAuthorized, // the user refused
        needsConsent,  // the user has not been asked yet
    };

    Kind kind = Kind::failed;
    ReaderStatus code = ReaderStatus::ok; // meaningful for failed only

    static Failure failed(ReaderStatus status) { return {Kind::failed, status}; }
    static Failure notAuthorized() { return {Kind::notAuthorized, ReaderStatus::ok}; }
    static Failure needsConsent() { return {Kind::needsConsent, ReaderStatus::ok}; }

    friend bool operator==(const Failure &a, const Failure &b)
    {
        return a.kind == b.kind && (a.kind != Kind::failed || a.code == b.code);
    }
};

// A front-tab read: the address (none when there is no front tab or no address), or why
// there is none.
struct TabReadResult {
    std::optional<Failure> failure;
    std::optional<QUrl> address;

    friend bool operator==(const TabReadResult &, const TabReadResult &) = default;
};

// An access check: success, or why not.
struct AccessCheckResult {
    std::optional<Failure> failure;

    bool granted() const { return !failure; }
    friend bool operator==(const AccessCheckResult &, const AccessCheckResult &) = default;
};
