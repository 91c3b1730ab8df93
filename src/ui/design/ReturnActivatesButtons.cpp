// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ReturnActivatesButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

// Makes Return and Enter click the focused button, through one event filter on the application.
// The filter can meet a key twice: it accepts the ShortcutOverride, which keeps shortcuts from
// taking the key, and clicks on the KeyPress that follows.
void ReturnActivatesButtons::install()
{
    static QPointer<ReturnActivatesButtons> handler;
    if (!handler) {
        handler = new ReturnActivatesButtons(qApp);
        qApp->installEventFilter(handler);
    }
}

bool ReturnActivatesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the keypad carries KeypadModifier, so that one is masked out; Return with Shift or
    // Ctrl is left alone.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || qobject_cast<QPushButton *>(button) || !button->hasFocus() ||
        !button->isEnabled())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The focused button claims the key, so it reaches the button as a key press.
        key->accept();
        return true;
    }
    button->click();
    // True ends the key press here, so neither the button nor its parents handle it again.
    return true;
}
