// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppSettings;
class FadowToggle;
class FooterLinkButton;
class MicroLabel;
class StyledText;

// The top of the main window: wordmark and tagline on the left, and on the right whether
// Hushtone is on, with the master switch. While a pause runs it says until when, with a link
// that ends the pause at once.
class HeaderView : public QWidget {
    Q_OBJECT

public:
    explicit HeaderView(AppSettings &settings, QWidget *parent = nullptr);

    const StyledText *statusText() const { return m_status; }
    const MicroLabel *statusCaption() const { return m_caption; }
    FadowToggle *masterSwitch() const { return m_toggle; }
    FooterLinkButton *resumeLink() const { return m_resume; }

private:
    void follow();

    AppSettings &m_settings;
    StyledText *m_status;
    MicroLabel *m_caption;
    FadowToggle *m_toggle;
    FooterLinkButton *m_resume;
};
