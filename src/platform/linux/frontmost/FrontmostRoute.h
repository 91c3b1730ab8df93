// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/session/DisplaySession.h"

#include <functional>
#include <memory>
#include <QStringList>

class DesktopEntryIndex;
class FrontmostApplicationSource;
class QObject;

// The way this session tells which application is in front, in words: the route taken (empty
// where there is none) and each route missing, with why.
struct FrontmostRoute {
    std::unique_ptr<FrontmostApplicationSource> source;
    QString chosen;
    QStringList missing;
};

// Picks, once at start, the way this session tells which application is in front, and
// logs the choice and the routes that are missing; no source when the session offers no
// route. The desktop's shell and KWin are asked without waiting for them: `chosen` gets the
// route on a later turn of the event loop, and nothing once `context` is gone.
void chooseFrontmostRoute(const DesktopEntryIndex &entries, DisplaySession session,
                          QObject *context, std::function<void(FrontmostRoute route)> chosen);
