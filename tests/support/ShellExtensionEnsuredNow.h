// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/DefaultsStore.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "support/PrivateSession.h"

#include <optional>
#include <QObject>

// Sets the program's GNOME Shell extension up and runs the event loop until the setup has
// settled, as the program's loop would: where the extension stands, or none when the setup
// did not settle within the time (its questions still out are dropped then).
inline std::optional<ShellExtensionState>
shellExtensionEnsuredNow(DefaultsStore &defaults, ShellExtensionConsent askForConsent,
                         ShellExtensionTarget target)
{
    QObject context;
    std::optional<ShellExtensionState> settled;
    ensureShellExtension(
        defaults, std::move(askForConsent), &context,
        [&settled](ShellExtensionOutcome outcome) { settled = outcome.state; }, std::move(target));
    processEventsUntil([&settled] { return settled.has_value(); }, 15000);
    return settled;
}
