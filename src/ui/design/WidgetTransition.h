// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/EasedProgress.h"
#include "ui/design/Motion.h"

class QWidget;

// One two-state look of a widget (hovered, fadowed, on) easing between its states, with
// the widget repainted on every step. It is the widget's child and lives as long as it.
class WidgetTransition : public EasedProgress {
    Q_OBJECT

public:
    WidgetTransition(QWidget *widget, Motion motion);

    // Eases to the state while the widget is on screen; a hidden widget, which nobody can
    // watch change, takes the state at once and shows it when it appears.
    void change(bool target);

    // Makes the state follow the pointer over the widget's whole rectangle. A widget that
    // is hidden forgets it was hovered, so it always appears unhovered.
    void followHover();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
};
