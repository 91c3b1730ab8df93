#pragma once

#include <QWidget>

class FadowButton;
class GrayscaleStepCard;
class StyledText;
class Workspace;

// How to select the Grayscale filter type: title, explanation, the step card and a button
// that opens the colour-filter settings. Compact inside the guide sheet, full size in the
// onboarding.
class GrayscaleGuideBody : public QWidget {
    Q_OBJECT

public:
    GrayscaleGuideBody(bool isCompact, Workspace &workspace, QWidget *parent = nullptr);

    bool isCompact() const { return compact; }
    const StyledText *title() const { return titleText; }
    const StyledText *explanation() const { return explanationText; }
    const GrayscaleStepCard *stepCard() const { return card; }
    FadowButton *openSettingsButton() const { return openButton; }

private:
    bool compact;
    StyledText *titleText;
    StyledText *explanationText;
    GrayscaleStepCard *card;
    FadowButton *openButton;
};
