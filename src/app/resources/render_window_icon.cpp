// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's SVG icon as PNG files at fixed sizes, run by the build: the window's
// icon is made of them, so that showing the first window draws no SVG and needs no SVG icon
// engine, and they are always drawn from the SVG the desktop's own icon is.
//   render_window_icon SVG OUTPUT-FOLDER SIZE...   writes OUTPUT-FOLDER/SIZE.png for each
#include <cstdio>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SVG OUTPUT-FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: cannot read the SVG %s\n", argv[0], argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "%s: cannot make %s\n", argv[0], argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "%s: '%s' is not a size\n", argv[0], argv[i]);
            return 2;
        }
        // The picture scaled into the square with its proportions kept, centred, on a
        // transparent ground.
        QSizeF drawn = QSizeF(svg.defaultSize());
        drawn.scale(size, size, Qt::KeepAspectRatio);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            svg.render(
                &painter,
                QRectF(QPointF((size - drawn.width()) / 2, (size - drawn.height()) / 2), drawn));
        }
        const QString path = folder.filePath(QString::number(size) + QStringLiteral(".png"));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
    }
    return 0;
}
