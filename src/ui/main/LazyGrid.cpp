// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/LazyGrid.h"

#include <algorithm>
#include <QSet>

LazyGrid::LazyGrid(Geometry geometry, Factory factory, QWidget *parent)
    : QWidget(parent), m_geometry(std::move(geometry)), m_factory(std::move(factory))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LazyGrid::setIds(const QStringList &ids)
{
    const QSet<QString> kept(ids.begin(), ids.end());
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // The widget may be the one whose click removed its id; it goes once that returns.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_built.erase(it);
    }
    m_ids = ids;
    updateGeometry();
    place();
}

int LazyGrid::heightForWidth(int width) const
{
    const int columns = std::max(
        1, m_geometry.columns(width - m_geometry.padding.left() - m_geometry.padding.right()));
    const int rows = int((m_ids.size() + columns - 1) / columns);
    const int cells =
        rows == 0 ? 0 : rows * m_geometry.cellHeight + (rows - 1) * m_geometry.rowSpacing;
    return m_geometry.padding.top() + cells + m_geometry.padding.bottom();
}

QSize LazyGrid::sizeHint() const
{
    const int width = 400;
    return {width, heightForWidth(width)};
}

QRect LazyGrid::cellRect(int index, int width) const
{
    const int inner = width - m_geometry.padding.left() - m_geometry.padding.right();
    const int columns = std::max(1, m_geometry.columns(inner));
    const qreal cellWidth = qreal(inner - (columns - 1) * m_geometry.columnSpacing) / columns;
    const int row = index / columns;
    const int column = index % columns;
    const int left =
        m_geometry.padding.left() + int(column * (cellWidth + m_geometry.columnSpacing) + 0.5);
    const int right = m_geometry.padding.left() +
                      int(column * (cellWidth + m_geometry.columnSpacing) + cellWidth + 0.5);
    return {left, m_geometry.padding.top() + row * (m_geometry.cellHeight + m_geometry.rowSpacing),
            right - left, m_geometry.cellHeight};
}

QRect LazyGrid::visibleArea() const
{
    // Inside a scroll area the grid moves under a fixed viewport, its parent.
    const QWidget *viewport = parentWidget();
    if (!viewport)
        return rect();
    return QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(rect());
}

void LazyGrid::place()
{
    const int needed = heightForWidth(width());
    if (needed != m_announcedHeight) {
        m_announcedHeight = needed;
        Q_EMIT heightNeeded(needed);
    }
    const QRect visible = visibleArea();
    for (int index = 0; index < m_ids.size(); ++index) {
        const QString &id = m_ids.at(index);
        const QRect cell = cellRect(index, width());
        QWidget *widget = m_built.value(id);
        if (!widget) {
            if (!isVisible() || !cell.intersects(visible))
                continue;
            widget = m_factory(id, this);
            m_built.insert(id, widget);
        }
        if (m_geometry.fillsCells) {
            widget->setGeometry(cell);
        } else {
            const QSize size = widget->sizeHint().boundedTo(cell.size());
            widget->setGeometry(
                QRect(QPoint(0, 0), size)
                    .translated(cell.center() - QRect(QPoint(0, 0), size).center()));
        }
        widget->show();
    }
}

void LazyGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void LazyGrid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    place();
}

void LazyGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
}
