// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AfterFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {
// Long enough for a loaded machine to draw the window, short enough that nothing the step
// starts is noticeably late when the window never comes up.
constexpr int longestWaitMs = 500;
} // namespace

void AfterFirstFrame::run(QWidget *window, std::function<void()> step)
{
    QWindow *handle = window && window->isVisible() ? window->windowHandle() : nullptr;
    if (!handle) {
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(step));
        return;
    }
    // Not a child of the window: a window closed at once gives back its native window, and
    // the step must still run.
    auto *waiter = new AfterFirstFrame(std::move(step), QCoreApplication::instance());
    handle->installEventFilter(waiter);
    QTimer::singleShot(longestWaitMs, waiter, &AfterFirstFrame::runOnce);
}

AfterFirstFrame::AfterFirstFrame(std::function<void()> step, QObject *parent)
    : QObject(parent), m_step(std::move(step))
{}

bool AfterFirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The window paints while it handles its first expose; the step follows on the next turn.
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
        QTimer::singleShot(0, this, &AfterFirstFrame::runOnce);
    return QObject::eventFilter(watched, event);
}

void AfterFirstFrame::runOnce()
{
    if (!m_step)
        return;
    const std::function<void()> step = std::exchange(m_step, {});
    deleteLater();
    step();
}
