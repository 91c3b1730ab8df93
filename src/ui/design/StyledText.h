// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/SchemeColor.h"

#include <memory>
#include <optional>
#include <QFont>
#include <QHash>
#include <QList>
#include <QWidget>

class QTextLayout;

// Text in one font and one scheme colour, with the line spacing the design asks for; runs of
// it may take a colour or a weight of their own (the tagline's "your attention"). Line breaks
// in the text are kept. With wrapping on, lines also break between words, the widget takes
// the height it needs for its width, and it asks to be no wider than its maximum width, or a
// readable measure when it has none. Lines sit at the leading edge or are centred each on
// its own. It is never elided.
class StyledText : public QWidget {
    Q_OBJECT
    // What assistive technologies read as the text's name.
    Q_PROPERTY(QString text READ text)

public:
    struct Run {
        QString text;
        // None: the widget's colour, or its font's weight.
        std::optional<SchemeColor> color = std::nullopt;
        std::optional<QFont::Weight> weight = std::nullopt;
    };

    StyledText(const QString &text, const QFont &font, SchemeColor color,
               QWidget *parent = nullptr);
    StyledText(QList<Run> runs, const QFont &font, SchemeColor color, QWidget *parent = nullptr);

    // The runs' texts joined.
    QString text() const;
    // One run in the widget's colour and weight.
    void setText(const QString &text);
    SchemeColor color() const { return m_color; }
    void setColor(SchemeColor color);
    // Points added between lines; negative values tighten them.
    void setLineSpacing(qreal spacing);
    void setWrapping(bool wraps);
    void setCentredLines(bool centred);

    // The colour the text is drawn in now, where no run has its own.
    QColor resolvedColor() const;
    // Distance from the top to the first line's baseline.
    int firstBaseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Layout {
        std::unique_ptr<QTextLayout> text;
        qreal height = 0;
    };
    // The widest line and the height of the text laid out without wrapping.
    struct Extent {
        qreal naturalWidth = 0;
        int height = 0;
    };
    // Lays the text out within the width, or unbounded when the width is negative, in the
    // scheme's colours.
    Layout layOut(qreal width, ColorScheme scheme) const;
    const Extent &unbounded() const;
    qreal naturalWidth() const { return unbounded().naturalWidth; }
    // The height of the text laid out within the width, or unbounded when it is negative.
    int heightWithin(int width) const;
    int measure() const;
    void changed();
    void forgetSizes();

    QList<Run> m_runs;
    SchemeColor m_color;
    qreal m_lineSpacing = 0;
    bool m_wraps = false;
    bool m_centred = false;
    // Layouts ask for the size hints and heights many times over while a window is built and
    // every answer shapes the text anew, so the figures are kept until the text, its font or
    // its spacing changes. One unbounded layout gives both the natural width and the height
    // of text that does not wrap.
    mutable std::optional<Extent> m_unbounded;
    mutable QHash<int, int> m_heightsByWidth;
};
