#include "app/WindowSet.h"

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "platform/linux/session/TaskbarPresence.h"

#include <QWindow>

WindowSet::WindowSet(ViewContext viewContext) : context(std::move(viewContext)), main(nullptr)
{
    context.openWindow = [this](const QString &identifier) { openWindow(identifier); };
    main = new MainWindow(context);
}

WindowSet::~WindowSet()
{
    delete help;
    delete main;
}

void WindowSet::openWindow(const QString &identifier)
{
    if (identifier == QLatin1String(MainWindow::identifier)) {
        present(main);
    } else if (identifier == QLatin1String(HelpWindow::identifier)) {
        if (!help)
            help = new HelpWindow(context);
        present(help);
    }
}

void WindowSet::setListedInTaskbar(bool listed)
{
    listedInTaskbar = listed;
    for (QWidget *window : {static_cast<QWidget *>(main), static_cast<QWidget *>(help)}) {
        if (window)
            applyTaskbarPresence(*window);
    }
}

void WindowSet::activate()
{
    for (QWidget *window : {static_cast<QWidget *>(main), static_cast<QWidget *>(help)}) {
        if (window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }
}

void WindowSet::applyTaskbarPresence(QWidget &window) const
{
    window.winId(); // the hint belongs to the native window, which this creates
    if (QWindow *handle = window.windowHandle())
        setTaskbarPresence(*handle, listedInTaskbar);
}

void WindowSet::present(QWidget *window)
{
    applyTaskbarPresence(*window);
    window->show();
    window->raise();
    window->activateWindow();
}
