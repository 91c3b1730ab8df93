// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/KeyboardFocusTransition.h"

#include <QFocusEvent>
#include <QWidget>

// Turns focus events into on and off changes of the inherited transition. A focus in turns the
// look on unless it came from a click or a pop-up, and a focus out turns it off.
KeyboardFocusTransition::KeyboardFocusTransition(QWidget *widget, const QList<QWidget *> &parts,
                                                 Motion motion)
    : WidgetTransition(widget, motion)
{
    widget->installEventFilter(this);
    // A part gets its own focus events, which the filter on the widget would not see.
    for (QWidget *part : parts)
        part->installEventFilter(this);
}

bool KeyboardFocusTransition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto *focus = static_cast<QFocusEvent *>(event);
        const Qt::FocusReason reason = focus->reason();
        // Moving between the widget and its parts is a focus out followed by a focus in.
        if (reason != Qt::ActiveWindowFocusReason)
            change(focus->gotFocus() && reason != Qt::MouseFocusReason &&
                   reason != Qt::PopupFocusReason);
    }
    // The base class sees the focus events too, and its answer decides whether an event goes on to
    // its receiver.
    return WidgetTransition::eventFilter(watched, event);
}
