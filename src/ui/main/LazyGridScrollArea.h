// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/main/LazyGrid.h"

#include <QScrollArea>

// A vertical scroll area around a LazyGrid that gives the grid the viewport's width and the
// height the grid needs for it.
class LazyGridScrollArea : public QScrollArea {
    Q_OBJECT

public:
    LazyGridScrollArea(LazyGrid::Geometry geometry, LazyGrid::Factory factory,
                       QWidget *parent = nullptr);

    LazyGrid *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitGrid();

    LazyGrid *m_grid;
};
