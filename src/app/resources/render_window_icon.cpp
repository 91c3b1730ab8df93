// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's SVG icon at fixed sizes, run by the build: the windows' icon is made of
// these pictures, so that showing the first window draws no SVG, needs no SVG icon engine and
// decodes no image file, and they always show the SVG the desktop's own icon is.
// Each picture is written as the program holds it in memory, rows of 32-bit premultiplied
// ARGB words in this machine's byte order, with nothing before them: SIZE.argb32p.
//   render_window_icon SVG OUTPUT-FOLDER SIZE...
#include <cstdio>
#include <QDir>
#include <QFile>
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
        if (!ok || size <= 0 || size > 1024) {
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
        QFile file(folder.filePath(QString::number(size) + QStringLiteral(".argb32p")));
        const auto bytes = qint64(image.sizeInBytes());
        if (image.bytesPerLine() != size * 4 || !file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char *>(image.constBits()), bytes) != bytes ||
            !file.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
