// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowIcon.h"

#include <QDir>
#include <QPixmap>

QIcon windowIcon()
{
    // Each size as a pixmap of its own: a file name would first make Qt's icon look for an
    // icon engine plugin by the file's suffix.
    const QDir renditions(QStringLiteral(":/app/window-icon"));
    QIcon icon;
    for (const QString &name : renditions.entryList(QDir::Files))
        icon.addPixmap(QPixmap(renditions.filePath(name), "PNG"));
    return icon;
}
