#pragma once

#include <functional>
#include <QWidget>

class FadowButton;
class StyledText;

// Says that switching the colour filter failed and offers the help window. Shown by its
// owner only while the last switch failed.
class ErrorBanner : public QWidget {
    Q_OBJECT

public:
    explicit ErrorBanner(std::function<void()> openHelp, QWidget *parent = nullptr);

    static constexpr int maximumBannerWidth = 560;

    FadowButton *helpButton() const { return help; }
    const StyledText *message() const { return text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *card;
    StyledText *text;
    FadowButton *help;
};
