// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Tab moves through a window's controls in the order they are read: down its layouts as they
// are laid out, then through children placed by hand (grid cells) top to bottom and left to
// right. Qt's own chain follows the order widgets were created in, which puts whatever is
// built after the window (a tile for an app just added, the next first-run step) behind the
// window's last control.
class ReadingOrder final : public QObject {
    Q_OBJECT

public:
    // Keeps every window of the application in reading order as widgets come and go; the
    // order is brought up to date on the next turn of the event loop.
    static void install();

    // The parent's child widgets (windows left out) in reading order.
    static QList<QWidget *> childrenInOrder(const QWidget &parent);
    // The widgets Tab stops at under the root, in reading order, hidden or disabled ones
    // included (Tab passes over those itself).
    static QList<QWidget *> tabStops(QWidget *root);
    // Puts the window's chain in reading order now.
    static void apply(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void schedule(QWidget *window);
    void applyPending();

    QList<QPointer<QWidget>> m_pending;
};
