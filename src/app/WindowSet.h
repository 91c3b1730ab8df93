// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ViewContext.h"

#include <QString>

class HelpWindow;
class MainWindow;
class QWidget;

// The program's two single-instance windows, opened by identifier. Windows are hidden, not
// destroyed, when closed, so opening one again shows the same window.
class WindowSet {
public:
    // The context's openWindow is set to this set's own.
    explicit WindowSet(ViewContext context);
    ~WindowSet();

    WindowSet(const WindowSet &) = delete;
    WindowSet &operator=(const WindowSet &) = delete;

    MainWindow &mainWindow() { return *m_main; }
    // What the windows are given, with the way to open them.
    ViewContext &context() { return m_context; }
    // Shows the window with this identifier in front, creating it on first use.
    void openWindow(const QString &identifier);
    // Whether the windows appear in the taskbar; applied to every window, present and future.
    void setListedInTaskbar(bool listed);
    // Brings the program's visible windows to the front.
    void activate();
    // Lets go of the memory drawing the windows took, while none of them is shown: after a
    // close, and after a start in the background, where the window was built but not shown.
    void releaseMemoryWhileHidden();

private:
    void present(QWidget *window);
    void applyTaskbarPresence(QWidget &window) const;

    ViewContext m_context;
    MainWindow *m_main;
    HelpWindow *m_help = nullptr;
    bool m_listedInTaskbar = true;
};
