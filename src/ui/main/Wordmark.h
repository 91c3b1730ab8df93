// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The program's name set large, in ink, with its full stop in the accent colour.
class Wordmark : public QWidget {
    Q_OBJECT

public:
    explicit Wordmark(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
