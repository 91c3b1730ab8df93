// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Ends text editing when the user presses the mouse anywhere outside the text field being
// edited in the window of the content it is attached to. It watches the application's
// mouse presses only while that content is shown, and never keeps a press from reaching
// what was pressed.
class OutsideClickResignsFocus : public QObject {
    Q_OBJECT

public:
    explicit OutsideClickResignsFocus(QWidget *content);
    ~OutsideClickResignsFocus() override;

    bool isMonitoring() const { return m_monitoring; }
    // How many are watching the application's presses now, across all windows.
    static int activeMonitors();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startMonitoring();
    void stopMonitoring();
    void pressed(QWidget *target);

    QPointer<QWidget> m_content;
    bool m_monitoring = false;
};
