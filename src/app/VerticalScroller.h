// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

// Holds a window's whole content and scrolls it when the window is shorter than the content;
// otherwise the content fills the window and lays itself out in the extra room. The
// content's own minimum size is what the window should offer it; a vertical scroll bar
// may take its width out of that minimum, as far as the content's layout allows.
class VerticalScroller final : public QScrollArea {
    Q_OBJECT

public:
    explicit VerticalScroller(QWidget *content, QWidget *parent = nullptr);

    // The minimum size the content was given, which the window's minimum is made from.
    QSize contentMinimum() const { return m_contentMinimum; }

    QSize minimumSizeHint() const override { return {}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitContent();

    QSize m_contentMinimum;
};
