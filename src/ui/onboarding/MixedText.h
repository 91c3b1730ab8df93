// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/SchemeColor.h"

#include <memory>
#include <optional>
#include <QFont>
#include <QList>
#include <QWidget>

class QTextLayout;

// Centred lines of text in one font whose runs may differ in colour and weight, such as the
// wordmark with its accent full stop. Line breaks in the text are kept; with wrapping on,
// lines also break between words and the widget takes the height it needs for its width.
class MixedText : public QWidget {
    Q_OBJECT

public:
    struct Run {
        QString text;
        // None: the widget's colour, or its weight.
        std::optional<SchemeColor> color;
        std::optional<QFont::Weight> weight;
    };

    MixedText(QList<Run> runs, const QFont &font, SchemeColor color, QWidget *parent = nullptr);
    MixedText(const QString &text, const QFont &font, SchemeColor color, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Points added between lines; negative values tighten them.
    void setLineSpacing(qreal spacing);
    void setWrapping(bool wraps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out within the width, or unbounded when the width is negative; the
    // colours are those of the scheme.
    std::unique_ptr<QTextLayout> layOut(qreal width, ColorScheme scheme, qreal *height) const;
    qreal naturalWidth() const;

    QList<Run> m_runs;
    SchemeColor m_color;
    qreal m_lineSpacing = 0;
    bool m_wraps = false;
};
