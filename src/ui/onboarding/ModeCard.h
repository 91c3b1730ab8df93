// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class FadowToggle;
class MicroLabel;
class StyledText;

// The mode step's card: what the current mode does, and the "Fadow mode" switch that is on
// while only listed apps turn gray.
class ModeCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 14;

    explicit ModeCard(bool filterOnlyIn, QWidget *parent = nullptr);

    void setFilterOnlyIn(bool filterOnlyIn);

    const StyledText *title() const { return m_titleText; }
    const StyledText *description() const { return m_descriptionText; }
    const MicroLabel *switchLabel() const { return m_label; }
    FadowToggle *modeSwitch() const { return m_toggle; }

Q_SIGNALS:
    // The user flipped the switch.
    void filterOnlyInChosen(bool filterOnlyIn);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StyledText *m_titleText;
    StyledText *m_descriptionText;
    MicroLabel *m_label;
    FadowToggle *m_toggle;
    bool m_following = false;
};
