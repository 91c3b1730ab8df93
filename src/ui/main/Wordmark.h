// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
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

private:
    // The mark's font never changes and each measuring shapes the text anew, so the advances
    // are measured once, each when first needed.
    qreal nameAdvance() const;

    mutable std::optional<qreal> m_nameAdvance;
    mutable std::optional<qreal> m_markAdvance;
};
