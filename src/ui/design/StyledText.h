// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/SchemeColor.h"

#include <memory>
#include <QWidget>
#include <vector>

class QTextLayout;

// Text in one font and one scheme colour, with the line spacing the design asks for. Line
// breaks in the text are kept; with wrapping on, lines also break at word boundaries and the
// widget takes the height it needs for its width. It is never elided.
class StyledText : public QWidget {
    Q_OBJECT

public:
    StyledText(const QString &text, const QFont &font, SchemeColor color,
               QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    SchemeColor color() const { return m_color; }
    void setColor(SchemeColor color);
    // Points added between lines; negative values tighten them.
    void setLineSpacing(qreal spacing);
    void setWrapping(bool wraps);

    // The colour the text is drawn in now.
    QColor resolvedColor() const;
    // Distance from the top to the first line's baseline.
    int firstBaseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout {
        std::vector<std::unique_ptr<QTextLayout>> paragraphs;
        qreal height = 0;
    };
    // Lays the paragraphs out within the width, or unbounded when the width is negative.
    Layout layOut(qreal width) const;
    qreal naturalWidth() const;
    void changed();

    QString m_text;
    SchemeColor m_color;
    qreal m_lineSpacing = 0;
    bool m_wraps = false;
};
