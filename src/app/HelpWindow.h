// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Declares the window that hosts the help view and refits its minimum size to the screen when it
// is shown.
struct ViewContext;

// The help window, "fadow-help".
class HelpWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *identifier = "fadow-help";

    explicit HelpWindow(ViewContext &context, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_content = nullptr;
};
