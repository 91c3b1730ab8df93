// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FadowButton.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/EasedProgress.h"

#include <cmath>
#include <QEvent>
#include <QPainter>

FadowButton::FadowButton(const QString &text, FadowButtonStyle::Variant variant, QWidget *parent)
    : QAbstractButton(parent), m_style(variant),
      m_hover(new EasedProgress(FadowButtonStyle::hoverDurationMs, QEasingCurve::OutQuad, this))
{
    setText(text);
    setFont(FadowButtonStyle::defaultFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_hover, &EasedProgress::valueChanged, this, [this] { update(); });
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

QSize FadowButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QSizeF label(FadowButtonStyle::labelWidth(text(), font()), metrics.height());
    const QMargins around = m_style.padding() + m_labelMargins;
    return {int(std::ceil(label.width())) + around.left() + around.right(),
            int(std::ceil(label.height())) + around.top() + around.bottom()};
}

void FadowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_style.paint(painter, QRectF(rect()), text(), font(),
                  {colorSchemeOf(this), m_hover->value(), isDown()});
}

void FadowButton::enterEvent(QEnterEvent *event)
{
    m_hover->setTarget(true);
    QAbstractButton::enterEvent(event);
}

void FadowButton::leaveEvent(QEvent *event)
{
    m_hover->setTarget(false);
    QAbstractButton::leaveEvent(event);
}

void FadowButton::hideEvent(QHideEvent *event)
{
    // A button appears unhovered, whatever the pointer did while it was away.
    m_hover->jumpTo(false);
    QAbstractButton::hideEvent(event);
}
