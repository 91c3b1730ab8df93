// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ReadingOrder.h"

#include <algorithm>
#include <QApplication>
#include <QChildEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace {

// Keeps the Tab chain of the application's windows in step with their widgets. An event filter on
// the application notes the window of a widget that gains a child widget, and a zero timer then
// relinks the noted windows together. Relinking walks the widget tree depth first, laid-out
// children before hand-placed ones, and chains the widgets that take Tab. This function gathers
// the laid-out ones, following nested layouts and keeping direct children of the owner.
void collectLaidOut(const QLayout &layout, const QWidget &owner, QList<QWidget *> &out)
{
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem *item = layout.itemAt(index);
        if (QLayout *inner = item->layout())
            collectLaidOut(*inner, owner, out);
        else if (QWidget *widget = item->widget(); widget && widget->parentWidget() == &owner)
            out.append(widget);
    }
}

bool stopsTab(const QWidget &widget)
{
    // A widget that hands its focus on is reached through the one it hands it to.
    return (widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy();
}

// A widget goes in before its children, so a container that takes Tab is reached ahead of its
// controls.
void collect(QWidget &widget, QList<QWidget *> &out)
{
    if (stopsTab(widget))
        out.append(&widget);
    for (QWidget *child : ReadingOrder::childrenInOrder(widget))
        collect(*child, out);
}

bool takesPart(const QWidget &window)
{
    // Pop-ups and tooltips keep their own order.
    const Qt::WindowType type = window.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

QList<QWidget *> ReadingOrder::childrenInOrder(const QWidget &parent)
{
    QList<QWidget *> children;
    if (const QLayout *layout = parent.layout())
        collectLaidOut(*layout, parent, children);
    QList<QWidget *> placed;
    for (QObject *object : parent.children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // Children the layouts already gave are skipped, so that none is listed twice.
        if (child && !child->isWindow() && !children.contains(child))
            placed.append(child);
    }
    // Rows are told apart by the exact y: a child at (50, 0) comes before one at (0, 10), and a
    // single pixel lower already means a later row.
    std::stable_sort(placed.begin(), placed.end(), [](const QWidget *a, const QWidget *b) {
        const QPoint first = a->pos();
        const QPoint second = b->pos();
        return first.y() != second.y() ? first.y() < second.y() : first.x() < second.x();
    });
    children.append(placed);
    return children;
}

void ReadingOrder::install()
{
    // The QPointer turns null when qApp deletes the filter. While the filter lives, further calls
    // do nothing, so events are not filtered twice.
    static QPointer<ReadingOrder> keeper;
    if (!keeper) {
        keeper = new ReadingOrder(qApp);
        qApp->installEventFilter(keeper);
    }
}

QList<QWidget *> ReadingOrder::tabStops(QWidget *root)
{
    QList<QWidget *> stops;
    if (root)
        collect(*root, stops);
    return stops;
}

void ReadingOrder::apply(QWidget *window)
{
    if (!window || !takesPart(*window))
        return;
    const QList<QWidget *> stops = tabStops(window);
    // Each call puts the second widget right after the first, so the pairs have to run from front
    // to back.
    for (qsizetype index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops.at(index - 1), stops.at(index));
}

bool ReadingOrder::eventFilter(QObject *watched, QEvent *event)
{
    // The child may still be under construction at this point, with its focus policy and position
    // not yet set, so its window is just noted for later.
    if (event->type() == QEvent::ChildAdded && watched->isWidgetType() &&
        static_cast<QChildEvent *>(event)->child()->isWidgetType())
        schedule(static_cast<QWidget *>(watched)->window());
    return false;
}

void ReadingOrder::schedule(QWidget *window)
{
    if (m_pending.contains(window))
        return;
    // The first window noted starts the timer; those that follow before it fires share the same
    // run.
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &ReadingOrder::applyPending);
    m_pending.append(window);
}

void ReadingOrder::applyPending()
{
    // The list is emptied before the work, so a child added meanwhile starts a new run. A window
    // destroyed since it was noted reads as null, which apply ignores.
    const QList<QPointer<QWidget>> windows = std::exchange(m_pending, {});
    for (const QPointer<QWidget> &window : windows)
        apply(window);
}
