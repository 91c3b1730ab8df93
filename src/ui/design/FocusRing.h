// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Draws a ring in the accent colour around the widget that has the keyboard focus, in every
// window of the application. Focus moved from the keyboard (Tab, a shortcut) or by the
// program shows the ring; a click that focuses a control shows none, as the pointer already
// says where the user is. Controls whose shape is not a rounded rectangle of the default
// radius give theirs in the "focusRingRadius" property; a widget whose "showsFocusRing"
// property is false (a pane that only holds the focus for its content) gets none.
class FocusRing final : public QObject {
    Q_OBJECT

public:
    // The application's ring, created on first use.
    static FocusRing &instance();

    // The widget the ring is drawn around now, or null while none is.
    QWidget *ringedWidget() const;

    static constexpr qreal defaultRadius = 8;
    static constexpr int gap = 2;
    static constexpr qreal width = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);
    void ring(QWidget *widget);
    void place();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_frame;
};
