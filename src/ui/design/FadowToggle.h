// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

class WidgetTransition;

// An on/off switch drawn with FadowToggleStyle. Its text is not drawn: it is the name
// assistive technologies read for the switch. A click anywhere on the 32 × 19 track flips it.
class FadowToggle : public QAbstractButton {
    Q_OBJECT

public:
    explicit FadowToggle(const QString &accessibleLabel, QWidget *parent = nullptr);

    // How far the knob has slid towards on, from 0 to 1.
    qreal onAmount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WidgetTransition *m_slide;
};
