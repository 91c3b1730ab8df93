// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class ChipRemoveButton;
class QAbstractButton;
class WidgetTransition;

// One listed website: a globe, the host (cut short in the middle when it does not fit) and
// a cross that removes it, shown only while the pointer is over the chip or the keyboard
// focus is on the chip or its cross. Delete or BackSpace on the focused chip removes it too.
class WebsiteChipView : public QWidget {
    Q_OBJECT

public:
    explicit WebsiteChipView(const QString &host, QWidget *parent = nullptr);

    QString host() const { return m_host; }
    bool isFadowed() const;
    void setFadowed(bool fadowed);
    // The globe's colour now, while a change of fadowed animates.
    QColor globeColor() const;
    bool isHovered() const;
    // The cross shows and takes clicks: hovered, or focused from the keyboard.
    bool isRemoveShown() const;
    QAbstractButton *removeButton() const;
    // The host as drawn in the chip's current width.
    QString shownHost() const;

    static QSize chipSize();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void removeRequested(const QString &host);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect hostRect() const;

    QString m_host;
    WidgetTransition *m_fadow;
    WidgetTransition *m_hover;
    ChipRemoveButton *m_remove;
    WidgetTransition *m_keyboard;
};
