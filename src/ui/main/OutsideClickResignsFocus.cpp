// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/OutsideClickResignsFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Takes the focus from a line edit when a left press lands elsewhere in the same window. Show and
// Hide events of the content switch an application-wide event filter on and off, and presses seen
// there go to pressed(). This count spans all instances and changes only together with an
// instance's m_monitoring flag.
int monitors = 0;

} // namespace

OutsideClickResignsFocus::OutsideClickResignsFocus(QWidget *content)
    : QObject(content), m_content(content)
{
    m_content->installEventFilter(this);
    // Content that is already visible sends no Show event for this, so monitoring starts here.
    if (m_content->isVisible())
        startMonitoring();
}

OutsideClickResignsFocus::~OutsideClickResignsFocus()
{
    stopMonitoring();
}

int OutsideClickResignsFocus::activeMonitors()
{
    return monitors;
}

void OutsideClickResignsFocus::startMonitoring()
{
    if (m_monitoring)
        return;
    qApp->installEventFilter(this);
    m_monitoring = true;
    ++monitors;
}

void OutsideClickResignsFocus::stopMonitoring()
{
    if (!m_monitoring)
        return;
    qApp->removeEventFilter(this);
    m_monitoring = false;
    --monitors;
}

bool OutsideClickResignsFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        if (event->type() == QEvent::Show)
            startMonitoring();
        else if (event->type() == QEvent::Hide)
            stopMonitoring();
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        pressed(static_cast<QWidget *>(watched));
    // The press always goes on to what was pressed.
    return false;
}

void OutsideClickResignsFocus::pressed(QWidget *target)
{
    if (!m_content || !m_monitoring)
        return;
    QWidget *window = target->window();
    if (window != m_content->window())
        return;
    auto *field = qobject_cast<QLineEdit *>(window->focusWidget());
    // A window remembers its focus widget even while inactive, so hasFocus() checks that the field
    // really is being edited.
    if (!field || !field->hasFocus())
        return;
    // A press on a child inside the field, such as a clear button, keeps the editing going.
    if (target == field || field->isAncestorOf(target))
        return;
    field->clearFocus();
}
