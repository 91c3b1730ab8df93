// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <optional>
#include <QLineEdit>

// A single-line text field with a rounded border, coloured from the palette of the scheme
// it is drawn in.
class EntryField : public QLineEdit {
    Q_OBJECT

public:
    explicit EntryField(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyScheme(ColorScheme scheme);

    std::optional<ColorScheme> m_applied;
};
