// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

class EasedProgress;

// A text link of the footer. The whole rectangle of its label, not only the glyphs, takes
// hovering and clicks. Callers give it their own font.
class FooterLinkButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit FooterLinkButton(const QString &text, QWidget *parent = nullptr);

    bool isHovered() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    EasedProgress *m_hover;
};
