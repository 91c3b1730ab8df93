// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QObject>

class QWidget;

// Runs a start-up step once the first window has been drawn on screen, so that work which
// may wait for another process never holds the first frame. Without a visible window (a start
// in the background) the step runs on the next turn of the event loop; a window the desktop
// never shows holds the step for at most a moment.
class AfterFirstFrame final : public QObject {
    Q_OBJECT

public:
    static void run(QWidget *window, std::function<void()> step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AfterFirstFrame(std::function<void()> step, QObject *parent);
    void runOnce();

    std::function<void()> m_step;
};
