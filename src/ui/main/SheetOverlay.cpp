// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/SheetOverlay.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/ReadingOrder.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Room kept above and below a control scrolled into view for the focus, so that its ring
// and a little of what surrounds it show too.
constexpr int focusMargin = 24;

} // namespace

SheetOverlay::SheetOverlay(QWidget *sheet, QWidget *parent)
    : QWidget(parent), m_sheet(sheet), m_scroller(new QScrollArea(this))
{
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet is sized here, for its wrapping text's height at the width it gets.
    m_scroller->setWidgetResizable(false);
    m_scroller->setWidget(m_sheet);
    m_sheet->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    // The overlay holds the focus only until Tab reaches the sheet's first control.
    setProperty("showsFocusRing", false);
    // Scrolling the window, or resizing it, moves the part of the parent in view.
    for (QWidget *outer = parent; outer; outer = outer->parentWidget()) {
        outer->installEventFilter(this);
        m_watched.append(outer);
        if (outer->isWindow())
            break;
    }
    m_focusFollower = connect(qApp, &QApplication::focusChanged, this,
                              [this](QWidget *, QWidget *now) { showFocused(now); });
    fitToParent();
    raise();
    show();
    setFocus();
}

SheetOverlay::~SheetOverlay()
{
    // Destroying the sheet moves the focus and the window's widgets may still be told of it;
    // by then there is nothing left here to answer.
    disconnect(m_focusFollower);
    for (const QPointer<QWidget> &outer : std::as_const(m_watched)) {
        if (outer)
            outer->removeEventFilter(this);
    }
}

bool SheetOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sheet) {
        if (event->type() == QEvent::LayoutRequest)
            placeSheet();
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        fitToParent();
    }
    return false;
}

void SheetOverlay::fitToParent()
{
    QWidget *parent = parentWidget();
    QRect inView = parent->rect();
    for (QWidget *outer = parent->parentWidget(); outer; outer = outer->parentWidget()) {
        inView &= QRect(parent->mapFrom(outer, QPoint(0, 0)), outer->size());
        if (outer->isWindow())
            break;
    }
    if (!inView.isEmpty() && inView != geometry())
        setGeometry(inView);
}

void SheetOverlay::resizeEvent(QResizeEvent *)
{
    placeSheet();
}

void SheetOverlay::placeSheet()
{
    const auto heightAt = [this](int width) {
        // Wrapping text makes a sheet as tall as its content at the width it gets.
        const int content = m_sheet->hasHeightForWidth() ? m_sheet->heightForWidth(width)
                                                         : m_sheet->sizeHint().height();
        return std::max(content, m_sheet->minimumHeight());
    };
    int sheetWidth =
        std::min(std::max(m_sheet->sizeHint().width(), m_sheet->minimumWidth()), width());
    int sheetHeight = heightAt(sheetWidth);
    int scrollerWidth = sheetWidth;
    const bool scrolls = sheetHeight > height();
    // Set here rather than left to the scroll area, which can keep a bar from a taller moment.
    m_scroller->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    if (scrolls) {
        // The scroll bar goes beside the sheet while there is room, and into it where not.
        const int bar = m_scroller->verticalScrollBar()->sizeHint().width();
        scrollerWidth = std::min(sheetWidth + bar, width());
        if (scrollerWidth - bar < sheetWidth) {
            sheetWidth = scrollerWidth - bar;
            sheetHeight = heightAt(sheetWidth);
        }
    }
    m_sheet->resize(sheetWidth, sheetHeight);
    m_scroller->setGeometry(
        QRect((width() - scrollerWidth) / 2, 0, scrollerWidth, std::min(sheetHeight, height())));
}

void SheetOverlay::showFocused(QWidget *focused)
{
    if (focused && m_sheet->isAncestorOf(focused))
        m_scroller->ensureWidgetVisible(focused, 0, focusMargin);
}

void SheetOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SheetOverlay::wheelEvent(QWheelEvent *event)
{
    // The content beneath stays where it was while the sheet is open.
    event->accept();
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
