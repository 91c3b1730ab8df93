/*
 * Builds a mailto link from the build's support address and hands it to the workspace to open.
 */
#include "app/ContactSupport.h"

#include "BuildConfig.h"
#include "platform/Workspace.h"

#include <QUrl>

const char *supportAddress()
{
    return BuildConfig::supportAddress;
}

void contactSupport(Workspace &workspace)
{
    // Strict parsing does not repair a malformed link, so the space in the subject is already
    // percent-encoded.
    const QUrl link(QStringLiteral("mailto:") + QString::fromUtf8(supportAddress()) +
                        QStringLiteral("?subject=Hushtone%20support"),
                    QUrl::StrictMode);
    // An address that makes no valid link ends here without a message.
    if (!link.isValid())
        return;
    workspace.openLink(link);
}
