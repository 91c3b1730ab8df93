// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowIcon.h"

#include <algorithm>
#include <memory>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>

namespace {

// Where the build put the picture of this size, named so by render_window_icon.
QString renditionPath(int size)
{
    return QStringLiteral(":/app/window-icon/") + QString::number(size) +
           QStringLiteral(".argb32p");
}

// The build's renditions, each named by its size: rows of premultiplied ARGB words.
class WindowIconEngine final : public QIconEngine {
public:
    explicit WindowIconEngine(QList<int> sizes) : m_sizes(std::move(sizes))
    {
        std::sort(m_sizes.begin(), m_sizes.end());
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : std::as_const(m_sizes))
            sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = m_sizes.isEmpty() ? 0 : std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize();
    }

    // Window icons are only drawn as they are: every mode and state shows the same picture.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize wanted = actualSize(size, mode, state);
        if (wanted.isEmpty())
            return {};
        // The smallest that is at least as large, else the largest, scaled when it differs.
        const auto found = std::lower_bound(m_sizes.cbegin(), m_sizes.cend(), wanted.width());
        const int rendition = found == m_sizes.cend() ? m_sizes.constLast() : *found;
        // The image keeps the unpacked pixels for as long as it or a pixmap made from it
        // shares them.
        auto pixels =
            std::make_unique<QByteArray>(QResource(renditionPath(rendition)).uncompressedData());
        if (pixels->size() != qsizetype(rendition) * rendition * 4)
            return {};
        const auto *bits = reinterpret_cast<const uchar *>(pixels->constData());
        const QImage image(
            bits, rendition, rendition, rendition * 4, QImage::Format_ARGB32_Premultiplied,
            [](void *held) { delete static_cast<QByteArray *>(held); }, pixels.release());
        if (rendition == wanted.width())
            return QPixmap::fromImage(image);
        return QPixmap::fromImage(
            image.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    bool isNull() override { return m_sizes.isEmpty(); }
    QString key() const override { return QStringLiteral("WindowIconEngine"); }
    QIconEngine *clone() const override { return new WindowIconEngine(m_sizes); }

private:
    QList<int> m_sizes;
};

} // namespace

QIcon windowIcon()
{
    return QIcon(new WindowIconEngine({HUSHTONE_WINDOW_ICON_SIZES}));
}
