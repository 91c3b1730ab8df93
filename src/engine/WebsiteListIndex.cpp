#include "engine/WebsiteListIndex.h"

#include "model/WebsiteAddress.h"

WebsiteListIndex::WebsiteListIndex(const QStringList &list)
{
    entries.reserve(list.size());
    for (const QString &entry : list)
        entries.insert(comparableHost(entry));
}

bool WebsiteListIndex::covers(QStringView tabHost) const
{
    if (entries.isEmpty())
        return false;
    const QString host = comparableHost(tabHost);
    if (entries.contains(host))
        return true;
    // An entry covers the host when it is what follows one of the host's dots.
    for (qsizetype dot = host.indexOf(u'.'); dot >= 0; dot = host.indexOf(u'.', dot + 1)) {
        if (entries.contains(host.mid(dot + 1)))
            return true;
    }
    return false;
}
