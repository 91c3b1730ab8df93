// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppTileView;
class DashedPlaceholder;
class FadowButton;
class FadowToggle;
class GrayscaleGuideBody;
class MicroLabel;
class ModeCard;
class ModeIllustration;
class ProgressStrip;
class QGraphicsOpacityEffect;
class QVBoxLayout;
class StyledText;
struct ViewContext;

// The first-run flow: welcome, the Grayscale filter, the mode and the first apps, one step
// at a time with a counter above and the progress strip with back and forward below. The
// mode and the list are edited in place; the forward button on the last step finishes the
// flow. Every new view starts at the welcome step.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    enum class Step { welcome, filter, mode, apps };
    static const QList<Step> &steps();

    // Answers the ids the user chose, in order; empty when cancelled.
    using AppChooser = std::function<QStringList(ViewContext &, QWidget *parent)>;

    // The chooser is the main window's application chooser unless one is given.
    explicit OnboardingView(ViewContext &context, QWidget *parent = nullptr,
                            AppChooser chooser = {});

    int step() const { return m_step; }
    Step currentStep() const { return steps().at(m_step); }

    void goBack();
    void goForward();

    const MicroLabel *counterPosition() const { return m_position; }
    const MicroLabel *counterTotal() const { return m_total; }
    const ProgressStrip *progressStrip() const { return m_strip; }
    FadowButton *backButton() const { return m_back; }
    FadowButton *forwardButton() const { return m_forward; }
    qreal backOpacity() const;

    // The pieces of the step on screen; null while another step is shown.
    ModeCard *modeCard() const;
    const ModeIllustration *illustration() const;
    const StyledText *appsTitle() const;
    FadowButton *addAppButton() const;
    QList<AppTileView *> tiles() const;
    const DashedPlaceholder *placeholder() const;
    const GrayscaleGuideBody *guide() const;
    // The last step's start-at-login switch; null elsewhere or where the desktop has none.
    FadowToggle *startAtLoginSwitch() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showStep();
    QWidget *buildWelcome();
    QWidget *buildFilter();
    QWidget *buildMode();
    QWidget *buildApps();
    void followSettings();
    void fillAppsList();
    void chooseApps();
    void addStartAtLogin(QVBoxLayout &stack, QWidget *column);

    ViewContext &m_context;
    AppChooser m_chooser;
    int m_step = 0;

    MicroLabel *m_position;
    MicroLabel *m_total;
    ProgressStrip *m_strip;
    FadowButton *m_back;
    FadowButton *m_forward;
    QGraphicsOpacityEffect *m_backFade;
    QVBoxLayout *m_stepArea;
    QPointer<QWidget> m_page;

    QPointer<ModeCard> m_card;
    QPointer<ModeIllustration> m_circles;
    QPointer<StyledText> m_appsHeading;
    QPointer<FadowButton> m_addApp;
    QPointer<QWidget> m_appsList;
    QPointer<DashedPlaceholder> m_emptyNote;
    QPointer<GrayscaleGuideBody> m_guideBody;
    QPointer<FadowToggle> m_startAtLogin;
    QStringList m_shownIds;
};

// The first-run flow, starting at its first step.
QWidget *createOnboardingView(ViewContext &context, QWidget *parent);
