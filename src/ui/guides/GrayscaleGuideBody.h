// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class FadowButton;
class GrayscaleStepCard;
class StyledText;
class Workspace;

// Which grayscale filter Hushtone uses: title, explanation, the step card and a button
// that opens the colour-filter settings. Compact inside the guide sheet, full size in the
// onboarding.
class GrayscaleGuideBody : public QWidget {
    Q_OBJECT

public:
    GrayscaleGuideBody(bool isCompact, Workspace &workspace, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    const StyledText *title() const { return m_titleText; }
    const StyledText *explanation() const { return m_explanationText; }
    const GrayscaleStepCard *stepCard() const { return m_card; }
    FadowButton *openSettingsButton() const { return m_openButton; }

private:
    bool m_compact;
    StyledText *m_titleText;
    StyledText *m_explanationText;
    GrayscaleStepCard *m_card;
    FadowButton *m_openButton;
};
