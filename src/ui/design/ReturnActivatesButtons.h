// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Return and Enter press the focused button, as Space does, in every window of the
// application, before any shortcut of the window on those keys (a step's "next"). Push
// buttons keep their own handling (a dialog's default button).
class ReturnActivatesButtons final : public QObject {
    Q_OBJECT

public:
    // Installs the application's handler once.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
