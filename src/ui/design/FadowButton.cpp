// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FadowButton.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/WidgetTransition.h"

#include <cmath>
#include <QPainter>

// Feeds a button's text, font, colour scheme, hover amount and pressed state to its style, which
// does the drawing. The hover transition follows the pointer, and its value is read at each paint.
// The size comes from the label's width, measured once per text and font, plus the style's padding
// and the extra margins.
FadowButton::FadowButton(const QString &text, FadowButtonStyle::Variant variant, QWidget *parent)
    : QAbstractButton(parent), m_style(variant), m_hover(new WidgetTransition(this, motion::hover))
{
    setText(text);
    setFont(FadowButtonStyle::defaultFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_hover->followHover();
}

bool FadowButton::isHovered() const
{
    return m_hover->target();
}

void FadowButton::setLabelMargins(const QMargins &margins)
{
    m_labelMargins = margins;
    updateGeometry();
    update();
}

qreal FadowButton::labelWidth() const
{
    // Comparing here means that no change of text or font has to clear the kept width.
    if (!m_measured || m_measured->text != text() || m_measured->font != font())
        m_measured = Measured{text(), font(), FadowButtonStyle::labelWidth(text(), font())};
    return m_measured->width;
}

QSize FadowButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QSizeF label(labelWidth(), metrics.height());
    const QMargins around = m_style.padding() + m_labelMargins;
    // Rounded up so the label fits: 40.2 by 15.5 with padding 14, 7, 14, 7 gives 69 by 30.
    return {int(std::ceil(label.width())) + around.left() + around.right(),
            int(std::ceil(label.height())) + around.top() + around.bottom()};
}

void FadowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_style.paint(painter, QRectF(rect()), text(), font(),
                  {colorSchemeOf(this), m_hover->value(), isDown()});
}
