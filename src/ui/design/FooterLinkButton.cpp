// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FooterLinkButton.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/EasedProgress.h"
#include "ui/design/FooterLinkButtonStyle.h"

#include <cmath>
#include <QPainter>

FooterLinkButton::FooterLinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent), m_hover(new EasedProgress(FooterLinkButtonStyle::hoverDurationMs,
                                                         QEasingCurve::OutQuad, this))
{
    setText(text);
    setFont(DesignFonts::proportional(12, QFont::Normal));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_hover, &EasedProgress::valueChanged, this, [this] { update(); });
}

bool FooterLinkButton::isHovered() const
{
    return m_hover->target();
}

QSize FooterLinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height()))};
}

void FooterLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FooterLinkButtonStyle::paint(painter, QRectF(rect()), text(), font(),
                                 {colorSchemeOf(this), m_hover->value(), isDown()});
}

void FooterLinkButton::enterEvent(QEnterEvent *event)
{
    m_hover->setTarget(true);
    QAbstractButton::enterEvent(event);
}

void FooterLinkButton::leaveEvent(QEvent *event)
{
    m_hover->setTarget(false);
    QAbstractButton::leaveEvent(event);
}

void FooterLinkButton::hideEvent(QHideEvent *event)
{
    m_hover->jumpTo(false);
    QAbstractButton::hideEvent(event);
}
