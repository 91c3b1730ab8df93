// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/SheetOverlay.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/ReadingOrder.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

SheetOverlay::SheetOverlay(QWidget *sheet, QWidget *parent) : QWidget(parent), m_sheet(sheet)
{
    m_sheet->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    // The overlay holds the focus only until Tab reaches the sheet's first control.
    setProperty("showsFocusRing", false);
    parent->installEventFilter(this);
    fitToParent();
    raise();
    show();
    setFocus();
}

bool SheetOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToParent();
    return false;
}

void SheetOverlay::fitToParent()
{
    setGeometry(parentWidget()->rect());
}

void SheetOverlay::resizeEvent(QResizeEvent *)
{
    const QSize wanted = m_sheet->sizeHint().expandedTo(m_sheet->minimumSize()).boundedTo(size());
    m_sheet->setGeometry(QRect(QPoint((width() - wanted.width()) / 2, 0), wanted));
}

void SheetOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SheetOverlay::focusNextPrevChild(bool next)
{
    QList<QWidget *> stops;
    for (QWidget *stop : ReadingOrder::tabStops(m_sheet)) {
        if (stop->isVisibleTo(this) && stop->isEnabled())
            stops.append(stop);
    }
    if (stops.isEmpty())
        return true;
    const qsizetype current = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype target =
        current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    stops.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void SheetOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, colorSchemeOf(this) == ColorScheme::dark ? 140 : 70));
}
