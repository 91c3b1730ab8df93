// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListedApps.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {

// Creates the missing parent folders first, since opening a file for writing does not make them. A
// file already there is truncated. False when the folder, the open or the byte count fails.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(contents) == contents.size();
}

// Steps 47 degrees round the hue circle per index: 1 gives 47, 8 gives 376 % 360 = 16. As 47 and
// 360 share no factor, hues repeat only after 360 indexes.
QColor colourOf(int index)
{
    return QColor::fromHsv((index * 47) % 360, 200, 220);
}

QByteArray svgIcon(int index)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                          "<rect x=\"4\" y=\"4\" width=\"56\" height=\"56\" rx=\"12\" fill=\"%1\"/>"
                          "<circle cx=\"32\" cy=\"32\" r=\"14\" fill=\"#ffffff\"/></svg>\n")
        .arg(colourOf(index).name())
        .toUtf8();
}

bool writePngIcon(const QString &path, int index, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the rounded rectangle leaves the margin and
    // corners untouched.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colourOf(index));
        // About the same shape as the SVG's 4, 56 and 12 out of 64. At size 48 the inset is 2.88,
        // the side 42.24 and the radius 9.6.
        painter.drawRoundedRect(QRectF(0.06 * size, 0.06 * size, 0.88 * size, 0.88 * size),
                                0.2 * size, 0.2 * size);
    }
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "PNG");
}

} // namespace

QStringList installListedApps(const QString &dataHome, int count)
{
    const QDir data(dataHome);
    QStringList ids;
    for (int index = 1; index <= count; ++index) {
        const QString id = QStringLiteral("org.example.Listed%1").arg(index);
        // Icon carries the id, which is also the base name of the icon files written below, so a
        // theme lookup finds them.
        const QByteArray entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Listed "
                                                "%1\nExec=true\nIcon=%2\n")
                                     .arg(index)
                                     .arg(id)
                                     .toUtf8();
        bool written =
            writeFile(data.filePath(QStringLiteral("applications/%1.desktop").arg(id)), entry);
        if (index % 2 == 1) {
            written = written &&
                      writeFile(data.filePath(
                                    QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(id)),
                                svgIcon(index));
        } else {
            // Both %1 take the size, so 48 lands in 48x48/apps.
            for (int size : {48, 128})
                written =
                    written &&
                    writePngIcon(
                        data.filePath(
                            QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id)),
                        index, size);
        }
        // One failure drops the whole list, though files written so far stay on disk. A count of 0
        // also returns an empty list.
        if (!written)
            return {};
        ids.append(id);
    }
    return ids;
}
