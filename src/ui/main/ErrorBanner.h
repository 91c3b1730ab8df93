#pragma once

#include "model/WriteFailure.h"

#include <functional>
#include <optional>
#include <QWidget>

class FadowButton;
class StyledText;

// Says that switching the colour filter failed, or that the settings cannot be saved and so
// the screen stays in colour, and offers the help window. Shown by its owner only while the
// last switch failed.
class ErrorBanner : public QWidget {
    Q_OBJECT

public:
    explicit ErrorBanner(std::function<void()> openHelp, QWidget *parent = nullptr);

    static constexpr int maximumBannerWidth = 560;

    // The failure to tell: none for a switch the desktop did not make.
    void showFailure(const std::optional<WriteFailure> &unsaved);

    FadowButton *helpButton() const { return help; }
    const StyledText *message() const { return text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *card;
    StyledText *text;
    FadowButton *help;
};
