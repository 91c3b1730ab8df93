// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/common/GLibPtr.h"

// A GIO launch context for starting an application behind the user's current window: it
// hands the application a startup-notification id whose timestamp is 0, which tells the
// window manager that no user action asked for the new window, so it is not focused
// where the desktop honours that.
GObjectPtr<GAppLaunchContext> newBackgroundLaunchContext();
