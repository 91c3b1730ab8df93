// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/session/DisplaySession.h"

#include <memory>
#include <QStringList>

class DesktopEntryIndex;
class FrontmostApplicationSource;

// The way this session tells which application is in front, in words: the route taken (empty
// where there is none) and each route missing, with why.
struct FrontmostRoute {
    std::unique_ptr<FrontmostApplicationSource> source;
    QString chosen;
    QStringList missing;
};

// Picks, once at start, the way this session tells which application is in front, and
// logs the choice and the routes that are missing. No source when the session offers no route.
FrontmostRoute chooseFrontmostRoute(const DesktopEntryIndex &entries, DisplaySession session);
// The source alone.
std::unique_ptr<FrontmostApplicationSource> chooseFrontmostSource(const DesktopEntryIndex &entries,
                                                                  DisplaySession session);
