// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/Glyph.h"

#include <array>
#include <memory>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Draws SVG glyphs from the program's resources in one colour of the caller's choice. paintGlyph
// asks renderer for the glyph's loaded SVG, which is created on first use and then kept, renders
// it into a transparent image, recolours that image and draws it with the caller's painter. This
// function has to stay outside the unnamed namespace, because Q_INIT_RESOURCE cannot be used
// inside one.
static void initGlyphResources()
{
    // The glyphs sit in a static library, whose resources nothing registers by itself.
    Q_INIT_RESOURCE(glyphs);
}

namespace {

// Relies on drop being the last enumerator: a glyph added after it would fall outside the array,
// and at() in renderer would throw.
constexpr size_t glyphCount = static_cast<size_t>(Glyph::drop) + 1;

QString resourcePath(Glyph glyph)
{
    switch (glyph) {
    case Glyph::checkmark:
        return QStringLiteral(":/glyphs/checkmark.svg");
    case Glyph::xmark:
        return QStringLiteral(":/glyphs/xmark.svg");
    case Glyph::globe:
        return QStringLiteral(":/glyphs/globe.svg");
    case Glyph::questionmarkAppDashed:
        return QStringLiteral(":/glyphs/questionmark.app.dashed.svg");
    case Glyph::macwindowOnRectangle:
        return QStringLiteral(":/glyphs/macwindow.on.rectangle.svg");
    case Glyph::circleLefthalfFilled:
        return QStringLiteral(":/glyphs/circle.lefthalf.filled.svg");
    case Glyph::drop:
        return QStringLiteral(":/glyphs/drop.svg");
    }
    return {};
}

QSvgRenderer &renderer(Glyph glyph)
{
    static std::array<std::unique_ptr<QSvgRenderer>, glyphCount> renderers;
    std::unique_ptr<QSvgRenderer> &found = renderers.at(static_cast<size_t>(glyph));
    if (!found) {
        // Has to come before the renderer opens its path, which cannot be found until the
        // resources are registered.
        initGlyphResources();
        found = std::make_unique<QSvgRenderer>(resourcePath(glyph));
    }
    return *found;
}

} // namespace

void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &rect, const QColor &color)
{
    if (rect.isEmpty())
        return;
    QSvgRenderer &svg = renderer(glyph);
    QSizeF fitted = QSizeF(svg.defaultSize()).scaled(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);

    // Drawn as a mask first and coloured after, so one drawing serves every colour.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels to stay sharp: a 10 by 10 target at a ratio of 2 gets a 20 by 20
    // image. The floor of one pixel avoids a null image, on which no painter can open.
    QImage mask((target.size() * ratio).toSize().expandedTo({1, 1}),
                QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        svg.render(&maskPainter, QRectF(QPointF(0, 0), target.size()));
        // SourceIn keeps the coverage drawn so far and replaces its colour, so the colours inside
        // the SVG do not show.
        maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        maskPainter.fillRect(QRectF(QPointF(0, 0), target.size()), color);
    }
    painter.drawImage(target.topLeft(), mask);
}
