// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

// Dims the window's content and holds a sheet centred over it, taking every click and key
// until it is closed: Tab goes round the sheet's controls and never to those beneath.
// Escape closes it like the sheet's own close action. The overlay covers the part of its
// parent that is in view, so a sheet opened with the window scrolled starts at its top, and a
// sheet taller than that part scrolls within it, by wheel and to whatever takes the focus.
class SheetOverlay : public QWidget {
    Q_OBJECT

public:
    // Covers the parent; the overlay takes ownership of the sheet.
    SheetOverlay(QWidget *sheet, QWidget *parent);
    ~SheetOverlay() override;

    QWidget *sheet() const { return m_sheet; }
    QScrollArea *scroller() const { return m_scroller; }

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitToParent();
    void placeSheet();
    void showFocused(QWidget *focused);

    QWidget *m_sheet;
    QScrollArea *m_scroller;
    QList<QPointer<QWidget>> m_watched;
    QMetaObject::Connection m_focusFollower;
};
