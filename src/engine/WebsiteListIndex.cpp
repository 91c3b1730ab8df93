#include "engine/WebsiteListIndex.h"

WebsiteListIndex::WebsiteListIndex(const QStringList &list) : entries(list.begin(), list.end()) {}

bool WebsiteListIndex::covers(QStringView host) const
{
    if (entries.isEmpty())
        return false;
    if (entries.contains(host.toString()))
        return true;
    // An entry covers the host when it is what follows one of the host's dots.
    for (qsizetype dot = host.indexOf(u'.'); dot >= 0; dot = host.indexOf(u'.', dot + 1)) {
        if (entries.contains(host.mid(dot + 1).toString()))
            return true;
    }
    return false;
}
