#include "ui/design/FooterLinkButton.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/EasedProgress.h"
#include "ui/design/FooterLinkButtonStyle.h"

#include <cmath>
#include <QPainter>

FooterLinkButton::FooterLinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent),
      hover(new EasedProgress(FooterLinkButtonStyle::hoverDurationMs, QEasingCurve::OutQuad, this))
{
    setText(text);
    setFont(DesignFonts::proportional(12, QFont::Normal));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(hover, &EasedProgress::valueChanged, this, [this] { update(); });
}

bool FooterLinkButton::isHovered() const
{
    return hover->target();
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
                                 {colorSchemeOf(this), hover->value(), isDown()});
}

void FooterLinkButton::enterEvent(QEnterEvent *event)
{
    hover->setTarget(true);
    QAbstractButton::enterEvent(event);
}

void FooterLinkButton::leaveEvent(QEvent *event)
{
    hover->setTarget(false);
    QAbstractButton::leaveEvent(event);
}

void FooterLinkButton::hideEvent(QHideEvent *event)
{
    hover->jumpTo(false);
    QAbstractButton::hideEvent(event);
}
