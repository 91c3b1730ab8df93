// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/FooterLabelButton.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/EasedProgress.h"
#include "ui/design/FooterLinkButtonStyle.h"

#include <cmath>
#include <QPainter>

namespace {

// Lays out and paints a link as a glyph followed by upper-cased text. The size hint and the
// painting use the same two measures, font and shown text, so they must change together or the
// text is clipped. Entering and leaving set the target of an eased hover value, whose changes
// trigger the repaints that blend the colour.
constexpr int glyphSize = 10;
constexpr int spacing = 4;

QFont labelFont()
{
    return DesignFonts::monospaced(10, QFont::Normal, 0.6);
}

} // namespace

FooterLabelButton::FooterLabelButton(Glyph glyph, const QString &text, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph),
      m_hover(
          new EasedProgress(FooterLinkButtonStyle::hoverDurationMs, QEasingCurve::OutQuad, this))
{
    setText(text);
    setFont(labelFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_hover, &EasedProgress::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::pressed, this, [this] { update(); });
}

// Reads the target and not the eased value, so the answer changes as soon as the pointer enters or
// leaves, while the colour is still moving.
bool FooterLabelButton::isHovered() const
{
    return m_hover->target();
}

QSize FooterLabelButton::sizeHint() const
{
    // Fractions are rounded up so that the last letter fits: a text 61.3 wide gives 10 + 4 + 62 =
    // 76.
    const QFontMetricsF metrics(font());
    return {glyphSize + spacing + int(std::ceil(metrics.horizontalAdvance(shownText()))),
            std::max(glyphSize, int(std::ceil(metrics.height())))};
}

void FooterLabelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = FooterLinkButtonStyle::foreground(colorSchemeOf(this), m_hover->value());
    if (isDown())
        painter.setOpacity(FooterLinkButtonStyle::pressedOpacity);
    // Centres the glyph vertically; in a height of 14 it starts at 2.
    paintGlyph(painter, m_glyph, QRectF(0, (height() - glyphSize) / 2.0, glyphSize, glyphSize),
               colour);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(QRectF(glyphSize + spacing, 0, width() - glyphSize - spacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void FooterLabelButton::enterEvent(QEnterEvent *event)
{
    m_hover->setTarget(true);
    QAbstractButton::enterEvent(event);
}

void FooterLabelButton::leaveEvent(QEvent *event)
{
    m_hover->setTarget(false);
    QAbstractButton::leaveEvent(event);
}

void FooterLabelButton::hideEvent(QHideEvent *event)
{
    // Resets the hover at once, so that the button comes back in its resting colour when it is
    // next shown.
    m_hover->jumpTo(false);
    QAbstractButton::hideEvent(event);
}
