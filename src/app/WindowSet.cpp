// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowSet.h"

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/WindowMemory.h"
#include "platform/linux/session/TaskbarPresence.h"
#include "ui/design/AccessibleViews.h"
#include "ui/design/FocusRing.h"
#include "ui/design/ReadingOrder.h"
#include "ui/design/ReturnActivatesButtons.h"

#include <QWindow>

// Owns the main window, built at once, and the help window, built when first opened, and shows
// either by identifier. The opener goes into the context before any window receives that context,
// and it captures this object, which therefore must stay in place. The design helpers are
// installed before the first window is made. Both ways of showing a window end in present(), and
// discarded main window content leads to a memory release if nothing is visible.
WindowSet::WindowSet(ViewContext context) : m_context(std::move(context)), m_main(nullptr)
{
    m_context.openWindow = [this](const QString &identifier) { openWindow(identifier); };
    AccessibleViews::install();
    FocusRing::instance();
    ReturnActivatesButtons::install();
    ReadingOrder::install();
    m_main = new MainWindow(m_context);
    QObject::connect(m_main, &MainWindow::contentDiscarded, m_main,
                     [this] { releaseMemoryWhileHidden(); });
}

WindowSet::~WindowSet()
{
    delete m_help;
    delete m_main;
}

void WindowSet::openWindow(const QString &identifier)
{
    // An identifier that matches neither window is ignored.
    if (identifier == QLatin1String(MainWindow::identifier)) {
        present(m_main);
    } else if (identifier == QLatin1String(HelpWindow::identifier)) {
        if (!m_help)
            m_help = new HelpWindow(m_context);
        present(m_help);
    }
}

void WindowSet::setListedInTaskbar(bool listed)
{
    m_listedInTaskbar = listed;
    // The help window may still be null here; it picks up the stored flag in present() once it is
    // opened.
    for (QWidget *window : {static_cast<QWidget *>(m_main), static_cast<QWidget *>(m_help)}) {
        if (window)
            applyTaskbarPresence(*window);
    }
}

void WindowSet::activate()
{
    // The help window comes last, so it is the one asked to the front last when both are visible.
    for (QWidget *window : {static_cast<QWidget *>(m_main), static_cast<QWidget *>(m_help)}) {
        if (window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }
}

void WindowSet::releaseMemoryWhileHidden()
{
    for (const QWidget *window : {static_cast<QWidget *>(m_main), static_cast<QWidget *>(m_help)}) {
        if (window && window->isVisible())
            return;
    }
    releaseWindowMemory();
}

void WindowSet::applyTaskbarPresence(QWidget &window) const
{
    window.winId(); // the hint belongs to the native window, which this creates
    if (QWindow *handle = window.windowHandle())
        setTaskbarPresence(*handle, m_listedInTaskbar);
}

void WindowSet::present(QWidget *window)
{
    // Set before show(), so the hint is already on the native window when it appears.
    applyTaskbarPresence(*window);
    // Clears only the minimized bit: a window that was maximized before it was minimized comes
    // back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
