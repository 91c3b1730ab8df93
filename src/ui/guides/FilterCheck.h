// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterCandidate.h"

#include <optional>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

// What the guide tells about this session's grayscale filter: the one found, by its own
// name, or why each one that could have served is missing and what the user can do about it.
struct FilterCheck {
    Q_DECLARE_TR_FUNCTIONS(FilterCheck)

public:
    // Whether a filter is there to switch.
    bool ready = false;
    // One line: the filter found, or that there is none.
    QString status;
    // Why each filter that could have served here is missing; empty when one is ready.
    QStringList reasons;
    // What the user must do before Hushtone can gray the screen, in order; empty when
    // nothing is left to do.
    QStringList steps;

    // From the filters looked at (the chosen one last, as the switch keeps them) and the
    // session type ("x11", "wayland", as in XDG_SESSION_TYPE).
    static FilterCheck of(bool available, const QList<DisplayFilterCandidate> &candidates,
                          const QString &sessionType);
    // The filter's own name, translated.
    static QString filterName(DisplayFilterKind kind);
};
