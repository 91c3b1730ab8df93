// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/WidgetTransition.h"

#include <QEvent>
#include <QWidget>

// Turns changes of a widget's two-state look into eased progress: callers or the widget's own
// hover events choose the target, the base class moves the value, and every value change schedules
// a repaint.
WidgetTransition::WidgetTransition(QWidget *widget, Motion motion)
    : EasedProgress(motion.durationMs, motion.curve, widget), m_widget(widget)
{
    connect(this, &EasedProgress::valueChanged, widget, qOverload<>(&QWidget::update));
}

void WidgetTransition::change(bool target)
{
    if (m_widget->isVisible())
        setTarget(target);
    else
        jumpTo(target);
}

void WidgetTransition::followHover()
{
    m_widget->installEventFilter(this);
}

bool WidgetTransition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
            setTarget(true);
            break;
        case QEvent::Leave:
            setTarget(false);
            break;
        // Jumps instead of easing, so the widget starts unhovered when shown again even if no
        // Leave preceded the hiding.
        case QEvent::Hide:
            jumpTo(false);
            break;
        default:
            break;
        }
    }
    return EasedProgress::eventFilter(watched, event);
}
