// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/onboarding/EqualColumnsLayout.h"

#include <algorithm>

// Lays items out row by row in equal columns, with one routine, arrange, both measuring and
// placing so that the two agree on the height. At least one column is kept, because cell divides
// by the count and arrange steps by it. The layout owns its items until takeAt hands one over, and
// deletes the rest at the end.
EqualColumnsLayout::EqualColumnsLayout(int columns, int columnSpacing, int rowSpacing)
    : m_columns(std::max(1, columns)), m_columnSpacing(columnSpacing), m_rowSpacing(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

EqualColumnsLayout::~EqualColumnsLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void EqualColumnsLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

// Answers null outside the list, which is what ends the destructor's loop. The caller owns the
// item it gets.
QLayoutItem *EqualColumnsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int EqualColumnsLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// Every column is as wide as the widest item: 3 columns of 100 with gaps of 12 ask for 324.
QSize EqualColumnsLayout::sizeHint() const
{
    int widest = 0;
    for (const QLayoutItem *item : m_items)
        widest = std::max(widest, item->sizeHint().width());
    const int width = m_columns * widest + (m_columns - 1) * m_columnSpacing;
    return {width, heightForWidth(width)};
}

QSize EqualColumnsLayout::minimumSize() const
{
    const int width = m_columns * 10 + (m_columns - 1) * m_columnSpacing;
    return {width, heightForWidth(width)};
}

void EqualColumnsLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Rounds both edges rather than the width, so errors do not add up: 100 in 3 columns without gaps
// has edges 0, 33, 67 and 100.
QRect EqualColumnsLayout::cell(int column, int width) const
{
    const qreal cellWidth = qreal(width - (m_columns - 1) * m_columnSpacing) / m_columns;
    const qreal left = column * (cellWidth + m_columnSpacing);
    return {int(left + 0.5), 0, int(left + cellWidth + 0.5) - int(left + 0.5), 0};
}

int EqualColumnsLayout::arrange(const QRect &rect, bool place) const
{
    int top = rect.top();
    for (qsizetype first = 0; first < m_items.size(); first += m_columns) {
        const qsizetype last = std::min<qsizetype>(first + m_columns, m_items.size());
        int rowHeight = 0;
        for (qsizetype i = first; i < last; ++i)
            rowHeight = std::max(rowHeight, m_items[i]->sizeHint().height());
        if (place) {
            for (qsizetype i = first; i < last; ++i) {
                const QRect column = cell(int(i - first), rect.width());
                // An item wider than its column is narrowed to it instead of spilling into the
                // next.
                const QSize size = m_items[i]->sizeHint().boundedTo({column.width(), rowHeight});
                m_items[i]->setGeometry(
                    QRect(rect.left() + column.left() + (column.width() - size.width()) / 2, top,
                          size.width(), size.height()));
            }
        }
        // The gap counts only between rows: two rows of 20 with a gap of 6 take 46, not 52.
        top += rowHeight + (last < m_items.size() ? m_rowSpacing : 0);
    }
    return top - rect.top();
}
