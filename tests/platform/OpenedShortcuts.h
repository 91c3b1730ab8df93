// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QObject>
#include <QTest>

// Opens a desktop's shortcuts and runs the event loop until they are answered, as the
// program's loop would: the shortcuts (or none, where the desktop offers them no way), or
// nothing at all when no answer came within the time.
template <typename Shortcuts>
std::optional<std::unique_ptr<Shortcuts>> openedNow(const QDBusConnection &bus,
                                                    int timeoutMs = 10000)
{
    QObject context;
    std::optional<std::unique_ptr<Shortcuts>> opened;
    Shortcuts::open(bus, &context, [&opened](std::unique_ptr<Shortcuts> shortcuts) {
        opened = std::move(shortcuts);
    });
    if (!QTest::qWaitFor([&opened] { return opened.has_value(); }, timeoutMs))
        return std::nullopt;
    return opened;
}
