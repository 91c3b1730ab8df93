// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/session/DisplaySession.h"

#include <memory>

class DesktopEntryIndex;
class FrontmostApplicationSource;

// Picks, once at start, the way this session tells which application is in front, and
// logs the choice and the routes that are missing. None when the session offers no route.
std::unique_ptr<FrontmostApplicationSource> chooseFrontmostSource(const DesktopEntryIndex &entries,
                                                                  DisplaySession session);
