// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextLayout;

// The header's two lines under the wordmark, with "your attention" set apart in ink and
// semibold. Wraps to its width and is never cut short.
class Tagline : public QWidget {
    Q_OBJECT

public:
    explicit Tagline(QWidget *parent = nullptr);

    QString text() const;
    static constexpr int maximumTextWidth = 380;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Paragraph {
        QString text;
        qsizetype emphasisStart = -1;
        qsizetype emphasisLength = 0;
    };
    qreal layOut(QTextLayout &layout, const Paragraph &paragraph, qreal width, qreal top,
                 bool dark) const;
    qreal totalHeight(qreal width) const;

    QList<Paragraph> m_paragraphs;
};
