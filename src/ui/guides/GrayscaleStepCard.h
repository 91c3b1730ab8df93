// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

// The black card with the numbered steps the user must take on this desktop before Hushtone
// can gray the screen. It stays black with light gray titles in both schemes; only its
// numbers and outline follow the scheme.
class GrayscaleStepCard : public QWidget {
    Q_OBJECT

public:
    struct Step {
        QString number;
        QString title;
    };

    explicit GrayscaleStepCard(const QStringList &titles, QWidget *parent = nullptr);

    // The steps in order, numbered from "01".
    const QList<Step> &steps() const { return m_steps; }
    // The fixed colour of the step titles.
    static QColor titleColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowHeight() const;

    QList<Step> m_steps;
};
