// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/RemoveBadge.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/Palette.h"
#include "ui/design/Glyph.h"

#include <QPainter>

// Paints a round button whose opacity and scale both follow one amount set by its owner.
// setAppearance() stores the amount and schedules a repaint, and paintEvent() derives the rest,
// while the widget itself keeps its fixed size.
RemoveBadge::RemoveBadge(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    // Reached from the keyboard after its tile; a click removes at once and needs no focus.
    setFocusPolicy(Qt::TabFocus);
    setProperty("focusRingRadius", side / 2.0);
}

void RemoveBadge::setAppearance(qreal amount)
{
    m_appearance = amount;
    update();
}

void RemoveBadge::paintEvent(QPaintEvent *)
{
    if (m_appearance <= 0)
        return;
    const ColorScheme scheme = colorSchemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_appearance);
    // An amount of 0.5 gives a scale of 0.8, so the disc is 14.4 wide instead of 18.
    const qreal scale = 0.6 + 0.4 * m_appearance;
    // Moving the origin to the centre and back makes the disc shrink towards its middle, not its
    // top left corner.
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(scale, scale);
    painter.translate(-side / 2.0, -side / 2.0);

    const QRectF disc(0, 0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paletteColor(PaletteRole::paper, scheme));
    painter.drawEllipse(disc);
    painter.setBrush(paletteColor(PaletteRole::accent, scheme));
    // The inset leaves a 1.5 wide rim of the paper disc visible.
    painter.drawEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
    paintGlyph(painter, Glyph::xmark, QRectF(0, 0, 8, 8).translated(5, 5), Qt::white);
}
