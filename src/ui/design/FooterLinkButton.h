// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/Glyph.h"

#include <optional>
#include <QAbstractButton>

class WidgetTransition;

// A link of the main window's footer: a small glyph and a monospaced text shown upper-cased,
// drawn in the footer link style. The whole rectangle, not only the glyphs, takes hovering
// and clicks.
class FooterLinkButton : public QAbstractButton {
    Q_OBJECT

public:
    FooterLinkButton(Glyph glyph, const QString &text, QWidget *parent = nullptr);

    // The text as drawn: upper-cased.
    QString shownText() const { return text().toUpper(); }
    bool isHovered() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal textWidth() const;

    Glyph m_glyph;
    WidgetTransition *m_hover;
    // Layouts ask for both size hints, and measuring shapes the text anew each time, so its
    // width is kept with the text and font it was measured in.
    struct Measured {
        QString text;
        QFont font;
        qreal width = 0;
    };
    mutable std::optional<Measured> m_measured;
};
