// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The website list as a set (of comparableHost forms), answering the same question as
// websiteListCovers in time that grows with the number of labels in the host rather than with the
// length of the list.
class WebsiteListIndex {
public:
    WebsiteListIndex() = default;
    explicit WebsiteListIndex(const QStringList &list);

    bool covers(QStringView tabHost) const;

private:
    QSet<QString> m_entries;
};
