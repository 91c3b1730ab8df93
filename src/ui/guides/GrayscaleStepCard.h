// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

// The black card with the five numbered steps of how the desktop's filter follows the apps. It
// stays black with light gray titles in both schemes; only its numbers and outline follow
// the scheme.
class GrayscaleStepCard : public QWidget {
    Q_OBJECT

public:
    struct Step {
        QString number;
        QString title;
    };

    explicit GrayscaleStepCard(QWidget *parent = nullptr);

    // The steps in order, titles translated.
    static QList<Step> steps();
    // The fixed colour of the step titles.
    static QColor titleColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowHeight() const;
};
