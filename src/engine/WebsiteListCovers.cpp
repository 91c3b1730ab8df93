#include "engine/WebsiteListCovers.h"

bool websiteListCovers(QStringView host, const QStringList &list)
{
    for (const QString &entry : list) {
        if (host == entry)
            return true;
        if (host.size() > entry.size() && host.endsWith(entry) &&
            host.at(host.size() - entry.size() - 1) == u'.')
            return true;
    }
    return false;
}
