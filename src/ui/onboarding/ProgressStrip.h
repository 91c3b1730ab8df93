// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/SchemeColor.h"

#include <QList>
#include <QWidget>

class WidgetTransition;

// One dash per step, accent up to the current step and hairline after it; a dash changes
// colour with an ease-in-out of 0.2 s.
class ProgressStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int dashWidth = 22;
    static constexpr int dashHeight = 2;
    static constexpr int dashSpacing = 4;

    ProgressStrip(int steps, int current, QWidget *parent = nullptr);

    void setCurrent(int current);
    int current() const { return m_current; }
    // How far dash i has turned to accent, from 0 to 1.
    qreal reached(int dash) const;
    // The colour dash i is drawn in now.
    QColor dashColor(int dash, ColorScheme scheme) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<WidgetTransition *> m_dashes;
    int m_current;
};
