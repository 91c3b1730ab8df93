// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FooterLinkButton.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FooterLinkButtonStyle.h"
#include "ui/design/WidgetTransition.h"

#include <cmath>
#include <QPainter>

// A small button that shows a glyph and a text, with a hover transition that follows the pointer.
// Size and painting both use shownText() rather than the plain text, so the measured width fits
// what is drawn. The style does the drawing, from the colour scheme, the hover amount and the
// pressed state read at each paint.
FooterLinkButton::FooterLinkButton(Glyph glyph, const QString &text, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph),
      m_hover(new WidgetTransition(this, motion::footerLinkHover))
{
    setText(text);
    setFont(DesignFonts::monospaced(10, QFont::Normal, 0.6));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_hover->followHover();
}

bool FooterLinkButton::isHovered() const
{
    return m_hover->target();
}

qreal FooterLinkButton::textWidth() const
{
    // The width is that of shownText() but is kept by text and font, so shownText() must not vary
    // with anything else.
    if (!m_measured || m_measured->text != text() || m_measured->font != font())
        m_measured = Measured{text(), font(), QFontMetricsF(font()).horizontalAdvance(shownText())};
    return m_measured->width;
}

QSize FooterLinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    constexpr int glyph = FooterLinkButtonStyle::glyphSize + FooterLinkButtonStyle::glyphSpacing;
    // Rounded up to whole pixels, so the text is not cut; the taller of glyph and text sets the
    // height.
    return {glyph + int(std::ceil(textWidth())),
            std::max(FooterLinkButtonStyle::glyphSize, int(std::ceil(metrics.height())))};
}

void FooterLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FooterLinkButtonStyle::paint(painter, QRectF(rect()), m_glyph, shownText(), font(),
                                 {colorSchemeOf(this), m_hover->value(), isDown()});
}
