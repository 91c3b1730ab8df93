// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterCandidate.h"
#include "platform/FrontmostFollowing.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ViewContext;

// The facts a support request needs, read from the running program: which Hushtone, on which
// desktop, how it follows the application in front, which filter it switches and why the
// others were passed over, and the browsers found with their access. Only ever copied to the
// clipboard by the user; nothing is sent anywhere.
struct Diagnostics {
    struct BrowserState {
        QString name;
        QString access;
    };

    QString version;
    QString desktop;
    QString sessionType;
    FrontmostFollowing following = FrontmostFollowing::unsupported;
    QStringList frontmostRoute;
    bool filterAvailable = false;
    QList<DisplayFilterCandidate> filters;
    QList<BrowserState> browsers;

    static Diagnostics of(ViewContext &context);
    // Plain English lines, the same in every language: they are read by support.
    QString text() const;
};
