// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppSettings;
class FadowToggle;
class MicroLabel;
class StyledText;

// Which way the lists are read, described in words, with the "Fadow mode" switch: on for
// fadowing only the listed apps and sites, off for keeping only them in colour.
class ModeRow : public QWidget {
    Q_OBJECT

public:
    explicit ModeRow(AppSettings &settings, QWidget *parent = nullptr);

    const StyledText *title() const { return m_title; }
    const StyledText *description() const { return m_description; }
    const MicroLabel *switchCaption() const { return m_caption; }
    FadowToggle *modeSwitch() const { return m_toggle; }

private:
    void follow();

    AppSettings &m_settings;
    StyledText *m_title;
    StyledText *m_description;
    MicroLabel *m_caption;
    FadowToggle *m_toggle;
};
