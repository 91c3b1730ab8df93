// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VerticalScroller.h"

#include <QEvent>
#include <QLayout>

// Sizes the content by hand instead of leaving it to the scroll area. The content's minimum is
// saved before the constructor clears it, and both a resize of the area and a layout request from
// the content lead to fitContent().
VerticalScroller::VerticalScroller(QWidget *content, QWidget *parent)
    : QScrollArea(parent), m_contentMinimum(content->minimumSize())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    // The content is sized here: its fixed minimum would keep a scroll bar's width from it.
    setWidgetResizable(false);
    content->setMinimumSize(0, 0);
    // Keeps the layout from putting a minimum size back on the content.
    if (content->layout())
        content->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setWidget(content);
    content->installEventFilter(this);
}

void VerticalScroller::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitContent();
}

bool VerticalScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fitContent();
    // The base class still has to see the event, as it adjusts the scroll bars when the content is
    // resized.
    return QScrollArea::eventFilter(watched, event);
}

void VerticalScroller::fitContent()
{
    QWidget *content = widget();
    const QSize laidOut =
        content->layout() ? content->layout()->totalMinimumSize() : content->minimumSizeHint();
    const QSize view = viewport()->size();
    const int width = std::max(view.width(), laidOut.width());
    // The saved minimum counts for height only. With a 385 by 300 view, a 380 by 500 layout and a
    // saved minimum of 400 by 600, the content becomes 385 by 600 and scrolls only vertically.
    const int height = std::max({view.height(), laidOut.height(), m_contentMinimum.height()});
    if (content->size() != QSize(width, height))
        content->resize(width, height);
}
