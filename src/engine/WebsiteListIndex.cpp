// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WebsiteListIndex.h"

#include "model/WebsiteAddress.h"

WebsiteListIndex::WebsiteListIndex(const QStringList &list)
{
    m_entries.reserve(list.size());
    for (const QString &entry : list)
        m_entries.insert(comparableHost(entry));
}

bool WebsiteListIndex::covers(QStringView tabHost) const
{
    if (m_entries.isEmpty())
        return false;
    const QString host = comparableHost(tabHost);
    if (m_entries.contains(host))
        return true;
    // An entry covers the host when it is what follows one of the host's dots.
    for (qsizetype dot = host.indexOf(u'.'); dot >= 0; dot = host.indexOf(u'.', dot + 1)) {
        if (m_entries.contains(host.mid(dot + 1)))
            return true;
    }
    return false;
}
