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
    ~StyledText() override;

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
    // Lets go of the kept lines' glyphs, and with them of the font engines they hold; the
    // measures stay, and the next paint lays the text out anew.
    void releaseGlyphs();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The text itemized and shaped once, in one scheme's colours, holding the lines of the
    // last width it was laid out within. Qt shapes a text anew each time a layout of it
    // begins, so this layout is begun once and its lines are laid out again at each width.
    struct Shaped {
        std::unique_ptr<QTextLayout> text;
        ColorScheme scheme = ColorScheme::light;
        std::optional<int> width;
        qreal height = 0;
    };
    // -1 stands for unbounded, which every width is for text that does not wrap.
    int widthKey(int width) const { return m_wraps && width >= 0 ? width : -1; }
    // The kept text, shaped anew when there is none or when it is to be drawn in another
    // scheme; measuring takes it in any scheme's colours.
    QTextLayout &shaped(std::optional<ColorScheme> drawnIn) const;
    // Lays the kept text's lines out within the width and answers their height.
    qreal layOut(int width) const;
    qreal naturalWidth() const;
    // The height of the text laid out within the width, or unbounded when it is negative.
    int heightWithin(int width) const;
    int measure() const;
    void changed();
    void forgetLayouts();

    QList<Run> m_runs;
    SchemeColor m_color;
    qreal m_lineSpacing = 0;
    bool m_wraps = false;
    bool m_centred = false;
    mutable std::optional<Shaped> m_shaped;
    // Layouts ask for the size hints and heights many times over while a window is built, so
    // the figures are kept until the text, its font or its spacing changes.
    mutable std::optional<qreal> m_naturalWidth;
    mutable QHash<int, int> m_heightsByWidth;
};
