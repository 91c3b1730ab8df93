// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/IgnoredBundleIds.h"

#include "BuildConfig.h"

// Builds the set on the first call and returns the same one afterwards; the program's own id joins
// only when it is not empty.
const QSet<QString> &ignoredBundleIds()
{
    static const QSet<QString> ids = [] {
        QSet<QString> set{QStringLiteral("com.apple.shortcuts")};
        const QString own = QString::fromUtf8(BuildConfig::appId);
        if (!own.isEmpty())
            set.insert(own);
        return set;
    }();
    return ids;
}
