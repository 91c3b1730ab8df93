// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RunningApplication.h"

#include <optional>
#include <QSignalSpy>
#include <QStringList>

// A frontmost application as the tests compare it: its id, "none" where nothing is in front,
// "(no id)" for an application that has none.
inline QString reportedId(const std::optional<RunningApplication> &application)
{
    if (!application)
        return QStringLiteral("none");
    return application->bundleId.value_or(QStringLiteral("(no id)"));
}

// Each change a source reported, in order, from a spy on its frontmostApplicationChanged.
inline QStringList reportedIds(const QSignalSpy &spy)
{
    QStringList ids;
    for (const QList<QVariant> &arguments : spy)
        ids.append(reportedId(arguments.at(0).value<std::optional<RunningApplication>>()));
    return ids;
}
