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
    const int sheetWidth =
        std::min(std::max(m_sheet->sizeHint().width(), m_sheet->minimumWidth()), width());
    // Wrapping text makes a sheet as tall as its content at the width it gets, no taller.
    const int content = m_sheet->hasHeightForWidth() ? m_sheet->heightForWidth(sheetWidth)
                                                     : m_sheet->sizeHint().height();
    const int sheetHeight = std::min(std::max(content, m_sheet->minimumHeight()), height());
    m_sheet->setGeometry(QRect((width() - sheetWidth) / 2, 0, sheetWidth, sheetHeight));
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
