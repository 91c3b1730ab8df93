// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PrivateSession.h"

#include <memory>
#include <optional>
#include <QObject>
#include <utility>

class DesktopEntryIndex;

// Makes a frontmost source that asks the desktop without waiting, and runs the event loop
// until it hands over, as the program's loop would: the source, or null where it made none
// or did not answer within the time (its questions still out are dropped then).
template <typename Source, typename... Arguments>
std::unique_ptr<Source> createdNow(const DesktopEntryIndex &entries, Arguments &&...arguments)
{
    QObject context;
    std::optional<std::unique_ptr<Source>> made;
    Source::create(
        entries, &context, [&made](std::unique_ptr<Source> source) { made = std::move(source); },
        std::forward<Arguments>(arguments)...);
    if (!processEventsUntil([&made] { return made.has_value(); }, 15000))
        return nullptr;
    return std::move(*made);
}
