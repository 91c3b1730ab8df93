// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>

// Items in reading order on a grid of a fixed number of equal columns, each item centred in
// its cell at its size hint and rows as tall as their tallest item. The columns are there
// whether or not an item fills them, so adding an item never moves the others.
class EqualColumnsLayout : public QLayout {
public:
    EqualColumnsLayout(int columns, int columnSpacing, int rowSpacing);
    ~EqualColumnsLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The left edge and width of a column in the width the grid is laid out in.
    QRect cell(int column, int width) const;
    // Lays the items out in the rectangle, moving them only when place is true; answers
    // the height they take.
    int arrange(const QRect &rect, bool place) const;

    int m_columns;
    int m_columnSpacing;
    int m_rowSpacing;
    QList<QLayoutItem *> m_items;
};
