// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/LazyGridScrollArea.h"

#include <QScrollBar>

LazyGridScrollArea::LazyGridScrollArea(LazyGrid::Geometry geometry, LazyGrid::Factory factory,
                                       QWidget *parent)
    : QScrollArea(parent), m_grid(new LazyGrid(std::move(geometry), std::move(factory)))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    // Tab goes to the cells, which scroll themselves into view; the area is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setWidget(m_grid);
    viewport()->setAutoFillBackground(false);
    m_grid->setAutoFillBackground(false);
    connect(m_grid, &LazyGrid::heightNeeded, this, [this] { fitGrid(); });
    // A cell reached from the keyboard scrolls into view, as the pointer would have to.
    connect(m_grid, &LazyGrid::itemFocused, this,
            [this](QWidget *item) { ensureWidgetVisible(item, 0, 0); });
}

void LazyGridScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitGrid();
}

void LazyGridScrollArea::fitGrid()
{
    const int width = viewport()->width();
    const QSize wanted(width, m_grid->heightForWidth(width));
    if (m_grid->size() != wanted)
        m_grid->resize(wanted);
}
