// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class ColorFilterController;
class FadowButton;
class FilterCheckView;
class GrayscaleStepCard;
class StyledText;
class Workspace;

// Which grayscale filter Hushtone uses: title, explanation, the check of this session's
// filter with "Try it", the steps left to the user where there is none, and a button that
// opens the desktop's own settings of it. Compact inside the guide sheet, full size in the
// onboarding.
class GrayscaleGuideBody : public QWidget {
    Q_OBJECT

public:
    GrayscaleGuideBody(bool isCompact, Workspace &workspace, ColorFilterController &controller,
                       QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    const StyledText *title() const { return m_titleText; }
    const StyledText *explanation() const { return m_explanationText; }
    const FilterCheckView *filterCheck() const { return m_check; }
    // None where the user has nothing to do.
    const GrayscaleStepCard *stepCard() const { return m_card; }
    FadowButton *openSettingsButton() const { return m_openButton; }

private:
    bool m_compact;
    StyledText *m_titleText;
    StyledText *m_explanationText;
    FilterCheckView *m_check;
    GrayscaleStepCard *m_card = nullptr;
    FadowButton *m_openButton;
};
