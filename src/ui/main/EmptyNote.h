// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class StyledText;

// The dashed box that stands in for the apps grid while no app is listed.
class EmptyNote : public QWidget {
    Q_OBJECT
    // What assistive technologies read as the text's name.
    Q_PROPERTY(QString text READ text)

public:
    explicit EmptyNote(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_box;
    StyledText *m_note;
};
