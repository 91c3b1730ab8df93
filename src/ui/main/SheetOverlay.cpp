// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/SheetOverlay.h"

#include "ui/design/ColorSchemeEnvironment.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

SheetOverlay::SheetOverlay(QWidget *sheet, QWidget *parent) : QWidget(parent), m_sheet(sheet)
{
    m_sheet->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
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

void SheetOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, colorSchemeOf(this) == ColorScheme::dark ? 140 : 70));
}
