// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help/SupportMail.h"

#include "BuildConfig.h"
#include "platform/Workspace.h"

std::optional<QUrl> supportMailLink(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || trimmed != address || address.contains(QLatin1Char(' ')))
        return std::nullopt;
    // The address goes into the link's path only, so characters such as "?" or "#" in it
    // cannot add recipients or change the subject.
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(address, QUrl::DecodedMode);
    link.setQuery(QStringLiteral("subject=Hushtone%20support"), QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

void composeSupportMail(Workspace &workspace)
{
    if (const auto link = supportMailLink(QString::fromUtf8(BuildConfig::supportAddress)))
        workspace.openLink(*link);
}
