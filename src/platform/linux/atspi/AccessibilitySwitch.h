// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>

// The session's accessibility switch (org.a11y.Status IsEnabled on the org.a11y.Bus service):
// toolkits and browsers put their accessibility trees on the accessibility bus only while it
// is on. Every call is bounded by the 2-second reply timeout.
namespace AccessibilitySwitch {
// The switch's state, or none when the session has no accessibility service.
std::optional<bool> isEnabled();
// Turns the switch on or off for the whole session; false when the service refused.
bool setEnabled(bool enabled);
// The address of the accessibility bus, or none when the session has no accessibility service.
std::optional<QString> busAddress();
} // namespace AccessibilitySwitch
