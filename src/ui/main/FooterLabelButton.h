// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/main/Glyph.h"

#include <QAbstractButton>

class EasedProgress;

// A footer link made of a small glyph and a monospaced upper-case text, coloured like the
// footer's links: ink at rest, accent while hovered.
class FooterLabelButton : public QAbstractButton {
    Q_OBJECT

public:
    FooterLabelButton(Glyph glyph, const QString &text, QWidget *parent = nullptr);

    // The text as drawn: upper-cased.
    QString shownText() const { return text().toUpper(); }
    bool isHovered() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Glyph m_glyph;
    EasedProgress *m_hover;
};
