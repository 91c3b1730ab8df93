// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/LazyGrid.h"

#include "ui/design/ReadingOrder.h"

#include <algorithm>
#include <QApplication>
#include <QFocusEvent>
#include <QSet>

// Gives each id a cell but creates its widget only when the cell comes into view or the keyboard
// needs it. Show, move and resize events and setIds() all lead to place(), which announces a
// changed height, builds what is in view and positions everything built so far. The layout and
// focus code share m_built, keyed by id. Focus events of built widgets and their children come
// through the event filter to focusEntered(), which builds the neighbouring cells before Tab asks
// for them.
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
    const QString focused = cellOf(QApplication::focusWidget());
    // Taken before the list is replaced, as the old index is where the successor will sit; -1
    // leaves the focus alone. With b focused in a, b, c, a new list a, c picks index 1, which is
    // c. With c focused and a, b left, min(2, 1) picks b.
    const qsizetype focusedIndex =
        focused.isEmpty() || kept.contains(focused) ? -1 : m_ids.indexOf(focused);
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // The widget may be the one whose click removed its id; it goes once that returns.
        it.value()->hide();
        it.value()->deleteLater();
        // Erased now although the widget is deleted later, so an id listed again gets a fresh
        // widget.
        it = m_built.erase(it);
    }
    m_ids = ids;
    updateGeometry();
    place();
    if (focusedIndex < 0)
        return;
    if (m_ids.isEmpty()) {
        Q_EMIT focusedItemsGone();
        return;
    }
    if (QWidget *successor = ensureItem(m_ids.at(std::min(focusedIndex, m_ids.size() - 1))))
        successor->setFocus(Qt::OtherFocusReason);
}

int LazyGrid::heightForWidth(int width) const
{
    const int columns = std::max(
        1, m_geometry.columns(width - m_geometry.padding.left() - m_geometry.padding.right()));
    // Rounds up: 7 ids in 3 columns give (7 + 2) / 3 = 3 rows, with two gaps between them. Without
    // ids only the padding remains.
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
    // The width stays fractional and both edges are rounded, so rounding errors do not add up
    // along a row. An inner width of 100 with 3 columns and spacing 4 gives 30.67 per cell, hence
    // widths 31, 30 and 31, the last ending exactly at 100.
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
    // With the grid at y = -200, the viewport's origin maps to y = 200 in the grid's coordinates.
    return QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(rect());
}

void LazyGrid::place()
{
    const int needed = heightForWidth(width());
    if (needed != m_announcedHeight) {
        // Stored before the signal, because a listener may resize the grid at once and so re-enter
        // place() through resizeEvent(); the equal height then ends the exchange.
        m_announcedHeight = needed;
        Q_EMIT heightNeeded(needed);
    }
    const QRect visible = visibleArea();
    for (int index = 0; index < m_ids.size(); ++index) {
        const QString &id = m_ids.at(index);
        const QRect cell = cellRect(index, width());
        QWidget *widget = m_built.value(id);
        if (!widget) {
            // Nothing is built here while the grid is hidden; showEvent() runs this again. Cells
            // already built are positioned even out of view.
            if (!isVisible() || !cell.intersects(visible))
                continue;
            widget = build(id);
        }
        if (m_geometry.fillsCells) {
            widget->setGeometry(cell);
        } else {
            const QSize size = widget->sizeHint().boundedTo(cell.size());
            widget->setGeometry(
                QRect(QPoint(0, 0), size)
                    .translated(cell.center() - QRect(QPoint(0, 0), size).center()));
        }
        // Qt keeps a child hidden when it is added to a parent already on screen, until it is
        // shown explicitly.
        widget->show();
    }
}

QWidget *LazyGrid::build(const QString &id)
{
    QWidget *widget = m_factory(id, this);
    m_built.insert(id, widget);
    // Focus events go to the very widget that takes the focus, so the children present now are
    // watched as well as the cell's own widget.
    widget->installEventFilter(this);
    for (QWidget *inside : widget->findChildren<QWidget *>())
        inside->installEventFilter(this);
    return widget;
}

QWidget *LazyGrid::ensureItem(const QString &id)
{
    if (!m_ids.contains(id))
        return nullptr;
    if (QWidget *widget = m_built.value(id))
        return widget;
    QWidget *widget = build(id);
    // build() has already recorded the widget, so place() positions it even outside the visible
    // area.
    place();
    // Tab may reach it before the window's order is next brought up to date.
    ReadingOrder::apply(window());
    return widget;
}

QString LazyGrid::cellOf(const QWidget *widget) const
{
    // Climbs to the grid's direct child; a null widget or one outside the grid ends as null and
    // gives an empty string.
    while (widget && widget->parentWidget() != this)
        widget = widget->parentWidget();
    return widget ? m_built.key(const_cast<QWidget *>(widget)) : QString();
}

bool LazyGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const QString id = cellOf(qobject_cast<QWidget *>(watched));
        if (!id.isEmpty())
            focusEntered(id, static_cast<QFocusEvent *>(event)->reason());
    }
    return QWidget::eventFilter(watched, event);
}

void LazyGrid::focusEntered(const QString &id, Qt::FocusReason reason)
{
    const qsizetype index = m_ids.indexOf(id);
    // Tab leads from one cell to the next, whose neighbours are then built in turn; a cell
    // reached while its neighbour on the way in is missing was entered from outside.
    const bool forward = reason == Qt::TabFocusReason;
    const bool backward = reason == Qt::BacktabFocusReason;
    // If cell 8 gets the focus by Tab while cell 7 is unbuilt, the focus goes to cell 0 instead.
    // That setFocus() brings a new FocusIn, which builds the neighbours and emits the signal, so
    // this call stops here.
    if (forward && index > 0 && !m_built.contains(m_ids.at(index - 1))) {
        if (QWidget *first = ensureItem(m_ids.first())) {
            first->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // Going backwards, the entry point is the last stop inside the last cell, or the cell's widget
    // if it has no stops.
    if (backward && index + 1 < m_ids.size() && !m_built.contains(m_ids.at(index + 1))) {
        if (QWidget *last = ensureItem(m_ids.last())) {
            const QList<QWidget *> stops = ReadingOrder::tabStops(last);
            (stops.isEmpty() ? last : stops.last())->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
    // Done for every focus reason, a mouse click included, since Tab may be the next key.
    if (index > 0)
        ensureItem(m_ids.at(index - 1));
    if (index + 1 < m_ids.size())
        ensureItem(m_ids.at(index + 1));
    if (QWidget *item = m_built.value(id))
        Q_EMIT itemFocused(item);
}

void LazyGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Scrolling moves the grid without resizing it, so newly exposed cells are built from here.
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
