// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ApplicationIcon.h"

#include <QFileInfo>

static void initIconResources()
{
    // The icons sit in a static library, whose resources nothing registers by itself.
    Q_INIT_RESOURCE(icons);
}

QIcon applicationIcon(const QString &nameOrPath)
{
    QIcon icon;
    if (const QFileInfo file(nameOrPath); file.isAbsolute()) {
        if (file.isFile() && file.size() <= applicationIconFileLimit)
            icon = QIcon(nameOrPath);
    } else if (!nameOrPath.isEmpty()) {
        icon = QIcon::fromTheme(nameOrPath);
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    // Not every desktop's theme has a generic application icon; an installed application
    // must not look like a missing one for that.
    if (icon.isNull()) {
        initIconResources();
        icon = QIcon(QStringLiteral(":/icons/generic-application.svg"));
    }
    return icon;
}
