// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/FadowButtonStyle.h"

#include <optional>
#include <QAbstractButton>

class WidgetTransition;

// A push button drawn in one of the FadowButtonStyle variants. Hovering animates (ease-out,
// 0.12 s); pressing dims and lowers the button at once.
class FadowButton : public QAbstractButton {
    Q_OBJECT

public:
    FadowButton(const QString &text, FadowButtonStyle::Variant variant, QWidget *parent = nullptr);

    FadowButtonStyle style() const { return m_style; }
    bool isHovered() const;
    // Space added around the label inside the variant's own padding.
    void setLabelMargins(const QMargins &margins);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal labelWidth() const;

    FadowButtonStyle m_style;
    WidgetTransition *m_hover;
    QMargins m_labelMargins;
    // Layouts ask for both size hints, and measuring shapes the label anew each time, so its
    // width is kept with the text and font it was measured in.
    struct Measured {
        QString text;
        QFont font;
        qreal width = 0;
    };
    mutable std::optional<Measured> m_measured;
};
