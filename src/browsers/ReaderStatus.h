// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Status codes of front-tab requests and access checks. The values are the ones the
// browsers' scripting interface uses elsewhere, so the outcomes and the logged figures
// read the same on every platform.
namespace ReaderStatus {
inline constexpr qint64 ok = 0;
inline constexpr qint64 processNotRunning = -600;
inline constexpr qint64 timedOut = -1712;
inline constexpr qint64 invalidIndex = -1719;
inline constexpr qint64 noSuchObject = -1728;
inline constexpr qint64 notPermitted = -1743;
inline constexpr qint64 consentRequired = -1744;
// The browser runs but is not on the accessibility bus: it started before accessibility
// support was switched on and must be restarted.
inline constexpr qint64 browserNotAccessible = -1800;
} // namespace ReaderStatus
