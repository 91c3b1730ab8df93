#pragma once

#include <QWidget>

class AppSettings;
class FadowToggle;
class MicroLabel;
class StyledText;

// The top of the main window: wordmark and tagline on the left, and on the right whether
// Hushtone is on, with the master switch.
class HeaderView : public QWidget {
    Q_OBJECT

public:
    explicit HeaderView(AppSettings &settings, QWidget *parent = nullptr);

    const StyledText *statusText() const { return status; }
    const MicroLabel *statusCaption() const { return caption; }
    FadowToggle *masterSwitch() const { return toggle; }

private:
    void follow();

    AppSettings &settings;
    StyledText *status;
    MicroLabel *caption;
    FadowToggle *toggle;
};
