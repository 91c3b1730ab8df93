// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WebsiteListCovers.h"

#include "model/WebsiteAddress.h"

// Compares hosts after passing both sides through comparableHost; an entry also covers its
// subdomains.
bool websiteListCovers(QStringView tabHost, const QStringList &list)
{
    const QString host = comparableHost(tabHost);
    for (const QString &listed : list) {
        const QString entry = comparableHost(listed);
        if (host == entry)
            return true;
        if (host.size() > entry.size() && host.endsWith(entry) &&
            host.at(host.size() - entry.size() - 1) == u'.')
            return true;
    }
    return false;
}
