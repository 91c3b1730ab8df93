// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A write of the program's own files that did not reach the disk: the file and the system's
// reason, as the log and the main window's banner name them.
struct WriteFailure {
    QString path;
    QString reason;

    friend bool operator==(const WriteFailure &, const WriteFailure &) = default;
};
