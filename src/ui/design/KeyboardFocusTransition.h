// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/WidgetTransition.h"

#include <QList>

// A look that eases on while the keyboard focus is on a widget or on one of its parts (a
// tile's remove button), and off when it leaves them. Focus from a click does not count,
// and the window going to the background and back keeps the state.
class KeyboardFocusTransition : public WidgetTransition {
    Q_OBJECT

public:
    KeyboardFocusTransition(QWidget *widget, const QList<QWidget *> &parts, Motion motion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
