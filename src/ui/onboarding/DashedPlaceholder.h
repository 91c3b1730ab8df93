// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class StyledText;

// A note inside a dashed rounded outline, where a list has nothing to show yet.
class DashedPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit DashedPlaceholder(const QString &note, QWidget *parent = nullptr);

    const StyledText *note() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StyledText *m_text;
};
