// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ApplicationIcon.h"

#include <QFileInfo>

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
    return icon;
}
