// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// The small accent disc with a cross on an app tile's corner. Its owner sets how far it has
// appeared; it draws itself faded and shrunk accordingly.
class RemoveBadge : public QAbstractButton {
    Q_OBJECT

public:
    explicit RemoveBadge(QWidget *parent = nullptr);

    // 0: invisible at 0.6 of its size; 1: opaque at full size.
    void setAppearance(qreal amount);
    qreal appearance() const { return m_appearance; }

    static constexpr int side = 18;

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_appearance = 0;
};
