// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The half-point line between the main window's sections, inset from both sides, or
// running edge to edge above the footer.
class HairlineDivider : public QWidget {
    Q_OBJECT

public:
    explicit HairlineDivider(int inset, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_inset;
};
