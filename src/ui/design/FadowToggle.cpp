// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FadowToggle.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowToggleStyle.h"
#include "ui/design/WidgetTransition.h"

#include <QPainter>

// A checkable button of fixed size whose checked state drives a slide. Each toggle, by click or by
// code, sets the transition's target, and painting hands the transition's current value to the
// style. onAmount reports that same value, so it can lie between 0 and 1.
FadowToggle::FadowToggle(const QString &accessibleLabel, QWidget *parent)
    : QAbstractButton(parent), m_slide(new WidgetTransition(this, motion::toggleSlide))
{
    setCheckable(true);
    setText(accessibleLabel);
    setFixedSize(FadowToggleStyle::trackSize);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::toggled, m_slide, &EasedProgress::setTarget);
}

qreal FadowToggle::onAmount() const
{
    return m_slide->value();
}

QSize FadowToggle::sizeHint() const
{
    return FadowToggleStyle::trackSize;
}

void FadowToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FadowToggleStyle::paint(painter, colorSchemeOf(this), m_slide->value());
}
