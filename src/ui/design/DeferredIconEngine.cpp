// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/DeferredIconEngine.h"

#include <QLibraryInfo>
#include <QVersionNumber>
#include <utility>

namespace {

// Before Qt 6.8 an icon hands its engine the size in device pixels, from 6.8 on in the
// window's own, which is what the icon made here takes; the Qt the program runs on decides.
bool sizesComeInDevicePixels()
{
    static const bool before = QLibraryInfo::version() < QVersionNumber(6, 8);
    return before;
}

} // namespace

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

const QIcon &DeferredIconEngine::icon()
{
    if (!m_icon)
        m_icon = m_make ? m_make() : QIcon();
    return *m_icon;
}

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State state)
{
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // An engine's plain pixmap is the one for a screen of ratio 1; asked without one, the icon
    // would take the application's, that of its sharpest screen.
    return icon().pixmap(size, 1.0, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale)
{
    const QSize wanted =
        sizesComeInDevicePixels() && scale > 0 ? (QSizeF(size) / scale).toSize() : size;
    return icon().pixmap(wanted, scale, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return icon().availableSizes(mode, state);
}

bool DeferredIconEngine::isNull()
{
    return icon().isNull();
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine *DeferredIconEngine::clone() const
{
    return new DeferredIconEngine(*this);
}
