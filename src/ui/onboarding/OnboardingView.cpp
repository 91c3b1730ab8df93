// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/onboarding/OnboardingView.h"

#include "model/AppSettings.h"
#include "platform/LoginStart.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/design/ReadingOrder.h"
#include "ui/design/StyledText.h"
#include "ui/guides/GrayscaleGuideBody.h"
#include "ui/main/AppChooserDialog.h"
#include "ui/main/AppTileView.h"
#include "ui/onboarding/DashedPlaceholder.h"
#include "ui/onboarding/EqualColumnsLayout.h"
#include "ui/onboarding/ModeCard.h"
#include "ui/onboarding/ModeIllustration.h"
#include "ui/onboarding/ProgressStrip.h"
#include "ui/ViewContext.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Walks through the steps by keeping an index, m_step, and rebuilding a single page whenever it
// changes. goBack and goForward move the index and call showStep, which updates the counter, strip
// and buttons, deletes the old page and has one of the build methods make the next. Controls on a
// page write to the settings rather than to each other; the settings' changed signal then runs
// followSettings, which refreshes the pieces that exist. Those pieces are held in QPointers, so
// they turn null when their page is deleted.
constexpr int appColumns = 6;
constexpr qreal disabledBackOpacity = 0.4;

// Pads with a zero to two places: 4 becomes "04", while 12 stays "12".
QString twoDigits(qsizetype number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

bool filterOnlyIn(const AppSettings &settings)
{
    return settings.mode() == FilterMode::filterOnlyIn;
}

// A step's column: at most maxWidth wide (none: as wide as the content needs), then 40 of
// padding on the left and the right.
struct StepColumn {
    QWidget *widget;
    QVBoxLayout *stack;
};

// The limit given is for the content, so the padding is added on top: 480 allows a widget 560
// wide. The widget has no parent yet; it gets one when showStep puts it into the layout of the
// page.
StepColumn stepColumn(int maxWidth)
{
    auto *widget = new QWidget;
    if (maxWidth > 0)
        widget->setMaximumWidth(maxWidth + 80);
    auto *stack = new QVBoxLayout(widget);
    stack->setContentsMargins(40, 0, 40, 0);
    stack->setSpacing(0);
    return {widget, stack};
}

StyledText *bigTitle(const QString &text, QWidget *parent)
{
    auto *title = new StyledText(text, DesignFonts::proportional(36, QFont::Bold, -1.1),
                                 PaletteRole::ink, parent);
    title->setLineSpacing(-4);
    title->setCentredLines(true);
    return title;
}

} // namespace

// The order here is the order of the flow, and m_step is an index into it. The counter, the strip
// and the test for the last step take their number from its size. A step added here also needs a
// case in showStep, or no content is built for it.
const QList<OnboardingView::Step> &OnboardingView::steps()
{
    static const QList<Step> all{Step::welcome, Step::filter, Step::mode, Step::apps};
    return all;
}

OnboardingView::OnboardingView(ViewContext &context, QWidget *parent, AppChooser chooser)
    : QWidget(parent), m_context(context),
      m_chooser(chooser ? std::move(chooser) : AppChooser(&AppChooserDialog::chooseApplications)),
      m_position(new MicroLabel(twoDigits(1), SchemeColor(PaletteRole::ink), this)),
      m_total(
          new MicroLabel(QStringLiteral(" / ") + twoDigits(steps().size()), std::nullopt, this)),
      m_strip(new ProgressStrip(int(steps().size()), 0, this)),
      m_back(new FadowButton(tr("← back"), FadowButtonStyle::Variant::link, this)),
      m_forward(new FadowButton(tr("start →"), FadowButtonStyle::Variant::primary, this)),
      m_backFade(new QGraphicsOpacityEffect(m_back))
{
    // The button takes ownership of the effect. showStep switches it on and off.
    m_back->setGraphicsEffect(m_backFade);
    // Return goes on, as the forward button, unless a focused control takes it; Escape
    // leaves the flow as closing the window does.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, m_forward,
                &QAbstractButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { window()->close(); });
    connect(m_back, &QAbstractButton::clicked, this, &OnboardingView::goBack);
    connect(m_forward, &QAbstractButton::clicked, this, &OnboardingView::goForward);

    auto *counter = new QHBoxLayout;
    counter->setContentsMargins(24, 18, 24, 8);
    counter->setSpacing(0);
    counter->addStretch();
    counter->addWidget(m_position);
    counter->addWidget(m_total);

    m_stepArea = new QVBoxLayout;
    m_stepArea->setContentsMargins(0, 0, 0, 0);

    auto *navigation = new QHBoxLayout;
    navigation->setContentsMargins(48, 18, 48, 22);
    navigation->setSpacing(8);
    navigation->addWidget(m_strip, 0, Qt::AlignVCenter);
    navigation->addStretch();
    navigation->addWidget(m_back);
    navigation->addWidget(m_forward);

    auto *regions = new QVBoxLayout(this);
    regions->setContentsMargins(0, 0, 0, 0);
    regions->setSpacing(0);
    regions->addLayout(counter);
    // The stretch of 1 gives the step area the spare height, so the counter stays at the top and
    // the navigation at the bottom.
    regions->addLayout(m_stepArea, 1);
    regions->addLayout(navigation);

    setMinimumSize(760, 760);
    // The mode card and the app tiles only write to the settings, so this connection is what
    // brings their changes back to the screen, along with changes made elsewhere.
    connect(&m_context.settings, &AppSettings::changed, this, &OnboardingView::followSettings);
    // Has to come after the layouts are built, since it fills m_stepArea and updates the counter,
    // the strip and both buttons.
    showStep();
}

void OnboardingView::goBack()
{
    if (m_step == 0)
        return;
    m_step = std::max(m_step - 1, 0);
    showStep();
}

// With four steps, indexes 0 to 2 move on by one. At index 3 the page stays as it is and only the
// completed flag is written.
void OnboardingView::goForward()
{
    const int last = int(steps().size()) - 1;
    if (m_step < last) {
        m_step = std::min(m_step + 1, last);
        showStep();
        return;
    }
    // The main window swaps this view for the main view when the flag changes.
    m_context.settings.setHasCompletedOnboarding(true);
}

// The effect keeps its 0.4 even while it is switched off, so its opacity alone would be wrong from
// the second step on. A disabled effect counts as 1.
qreal OnboardingView::backOpacity() const
{
    return m_backFade->isEnabled() ? m_backFade->opacity() : 1;
}

ModeCard *OnboardingView::modeCard() const
{
    return m_card;
}

const ModeIllustration *OnboardingView::illustration() const
{
    return m_circles;
}

const StyledText *OnboardingView::appsTitle() const
{
    return m_appsHeading;
}

FadowButton *OnboardingView::addAppButton() const
{
    return m_addApp;
}

const DashedPlaceholder *OnboardingView::placeholder() const
{
    return m_emptyNote;
}

FadowToggle *OnboardingView::startAtLoginSwitch() const
{
    return m_startAtLogin;
}

const GrayscaleGuideBody *OnboardingView::guide() const
{
    return m_guideBody;
}

// Searches the children of m_appsList instead of keeping a list of its own, so there is nothing to
// update when tiles are deleted. The result is empty when the apps step is not shown or when the
// placeholder stands in for the tiles.
QList<AppTileView *> OnboardingView::tiles() const
{
    return m_appsList ? m_appsList->findChildren<AppTileView *>() : QList<AppTileView *>{};
}

// Brings the bars and the page in line with m_step. Deleting the page also deletes its controls,
// which sets the QPointers to them to null, so the accessors for a step left behind answer null.
// The back and forward buttons belong to the view and not to the page, and so outlast the change.
void OnboardingView::showStep()
{
    const int last = int(steps().size()) - 1;
    m_position->setText(twoDigits(m_step + 1));
    m_strip->setCurrent(m_step);
    m_strip->setAccessibleName(tr("Step %1 of %2").arg(m_step + 1).arg(steps().size()));
    m_back->setEnabled(m_step > 0);
    // The fade is switched off rather than set to 1: an effect at full opacity still
    // redirects the button's painting, and renders of the window then miss it.
    m_backFade->setOpacity(disabledBackOpacity);
    m_backFade->setEnabled(m_step == 0);
    // The first and the last step share "start →": of the indexes 0 to 3, only 1 and 2 read "next
    // →".
    m_forward->setText(m_step == 0 || m_step == last ? tr("start →") : tr("next →"));
    m_forward->updateGeometry();

    if (m_page)
        delete m_page;
    QWidget *content = nullptr;
    switch (currentStep()) {
    case Step::welcome:
        content = buildWelcome();
        break;
    case Step::filter:
        content = buildFilter();
        break;
    case Step::mode:
        content = buildMode();
        break;
    case Step::apps:
        content = buildApps();
        break;
    }
    // The step's content sits in the middle of all the room between the two bars, as wide
    // as its limit allows.
    m_page = new QWidget(this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // The content has stretch 1 and the spacers beside it 0, so it takes the width first and they
    // share what is left once it has reached its maximum.
    row->addWidget(content, 1);
    row->addStretch();
    auto *centre = new QVBoxLayout(m_page);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch();
    centre->addLayout(row);
    centre->addStretch();
    m_stepArea->addWidget(m_page);
}

QWidget *OnboardingView::buildWelcome()
{
    const StepColumn column = stepColumn(0);
    auto *wordmark = new StyledText(
        {{QStringLiteral("hushtone")}, {QStringLiteral("."), SchemeColor(PaletteRole::accent)}},
        DesignFonts::proportional(96, QFont::Bold, -4.3), PaletteRole::ink, column.widget);
    wordmark->setCentredLines(true);
    auto *tagline = new StyledText(
        {{tr("The color drops out of everything that's trying to steal ")},
         {tr("your attention"), SchemeColor(PaletteRole::ink), QFont::DemiBold},
         {QStringLiteral(".")}},
        DesignFonts::proportional(16, QFont::Normal), PaletteRole::inkSecondary, column.widget);
    tagline->setLineSpacing(4);
    tagline->setWrapping(true);
    tagline->setCentredLines(true);
    // Equal maximum and minimum fix the width at 440. The tagline is added with an alignment, so
    // the layout would otherwise size it by its hint and not by the room available.
    tagline->setMaximumWidth(440);
    tagline->setMinimumWidth(440);
    column.stack->addWidget(wordmark, 0, Qt::AlignHCenter);
    column.stack->addSpacing(24);
    column.stack->addWidget(tagline, 0, Qt::AlignHCenter);
    column.stack->addSpacing(28);
    column.stack->addWidget(new MicroLabel(tr("nothing blocked · nothing lost · less addictive"),
                                           std::nullopt, column.widget),
                            0, Qt::AlignHCenter);
    return column.widget;
}

QWidget *OnboardingView::buildFilter()
{
    const StepColumn column = stepColumn(480);
    column.stack->addWidget(new MicroLabel(tr("02 — Filter"), std::nullopt, column.widget), 0,
                            Qt::AlignLeft);
    column.stack->addSpacing(12);
    m_guideBody =
        new GrayscaleGuideBody(false, m_context.workspace, m_context.controller, column.widget);
    column.stack->addWidget(m_guideBody);
    return column.widget;
}

// The card and the circles start from the same reading of the mode, so they agree when the page
// appears. They are not connected to each other: a flip goes into the settings, and followSettings
// then updates both.
QWidget *OnboardingView::buildMode()
{
    const bool onlyIn = filterOnlyIn(m_context.settings);
    const StepColumn column = stepColumn(520);
    column.stack->addWidget(new MicroLabel(tr("03 — Choose"), std::nullopt, column.widget), 0,
                            Qt::AlignHCenter);
    column.stack->addSpacing(12);
    column.stack->addWidget(bigTitle(tr("How should the\nworld look to you?"), column.widget), 0,
                            Qt::AlignHCenter);
    column.stack->addSpacing(28);
    m_card = new ModeCard(onlyIn, column.widget);
    connect(m_card, &ModeCard::filterOnlyInChosen, this, [this](bool chosen) {
        m_context.settings.setMode(chosen ? FilterMode::filterOnlyIn : FilterMode::filterExceptIn);
    });
    column.stack->addWidget(m_card);
    column.stack->addSpacing(24);
    m_circles = new ModeIllustration(onlyIn, column.widget);
    column.stack->addWidget(m_circles, 0, Qt::AlignHCenter);
    column.stack->addSpacing(10);
    column.stack->addWidget(
        new MicroLabel(tr("← in your list · not in your list →"), std::nullopt, column.widget), 0,
        Qt::AlignHCenter);
    return column.widget;
}

QWidget *OnboardingView::buildApps()
{
    const StepColumn column = stepColumn(560);
    column.stack->addWidget(new MicroLabel(tr("04 — Pick"), std::nullopt, column.widget), 0,
                            Qt::AlignHCenter);
    column.stack->addSpacing(12);
    // Left empty here, because the wording depends on the mode; followSettings sets it before this
    // page is shown.
    m_appsHeading = bigTitle({}, column.widget);
    column.stack->addWidget(m_appsHeading, 0, Qt::AlignHCenter);
    column.stack->addSpacing(6);
    column.stack->addWidget(
        new MicroLabel(tr("a few is enough · change anytime"), std::nullopt, column.widget), 0,
        Qt::AlignHCenter);
    column.stack->addSpacing(20);
    m_addApp = new FadowButton(tr("＋ Add app"), FadowButtonStyle::Variant::primary, column.widget);
    connect(m_addApp, &QAbstractButton::clicked, this, &OnboardingView::chooseApps);
    column.stack->addWidget(m_addApp, 0, Qt::AlignHCenter);
    column.stack->addSpacing(18);
    m_appsList = new QWidget(column.widget);
    auto *list = new QVBoxLayout(m_appsList);
    list->setContentsMargins(0, 0, 0, 0);
    column.stack->addWidget(m_appsList);
    addStartAtLogin(*column.stack, column.widget);
    // The list is filled before followSettings runs. That call then finds m_shownIds equal to the
    // settings and does not build the list again, but only sets the heading and the look of the
    // tiles.
    m_shownIds.clear();
    fillAppsList();
    followSettings();
    return column.widget;
}

// Without a LoginStart in the context nothing is added to the column, and m_startAtLogin stays
// null. When there is one, it has to outlive the switch, because the click handler keeps the
// pointer.
void OnboardingView::addStartAtLogin(QVBoxLayout &stack, QWidget *column)
{
    LoginStart *loginStart = m_context.loginStart;
    if (!loginStart)
        return;
    m_startAtLogin = new FadowToggle(tr("Start at Login"), column);
    m_startAtLogin->setChecked(loginStart->isEnabled());
    // The switch always shows what the desktop holds, also when a change failed.
    connect(m_startAtLogin, &QAbstractButton::clicked, this, [this, loginStart](bool on) {
        // The handler listens to clicked, which setChecked does not emit. Writing the real state
        // back to the switch therefore does not run it a second time. If switching on fails and
        // isEnabled still answers false, the switch goes back to off.
        loginStart->setEnabled(on);
        m_startAtLogin->setChecked(loginStart->isEnabled());
    });
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch();
    row->addWidget(m_startAtLogin, 0, Qt::AlignVCenter);
    row->addWidget(new MicroLabel(tr("start hushtone at login"), std::nullopt, column), 0,
                   Qt::AlignVCenter);
    row->addStretch();
    stack.addSpacing(24);
    stack.addLayout(row);
}

// Updates whatever the current step has on screen. Each piece is tested first, since it is null
// while another step is shown; the same slot can so serve all the steps.
void OnboardingView::followSettings()
{
    const bool onlyIn = filterOnlyIn(m_context.settings);
    if (m_card)
        m_card->setFilterOnlyIn(onlyIn);
    if (m_circles)
        m_circles->setFilterOnlyIn(onlyIn);
    if (m_appsHeading)
        m_appsHeading->setText(onlyIn ? tr("Marked for fadowing.") : tr("Apps that stay alive."));
    if (m_appsList) {
        // The tiles are rebuilt only when the ids or their order differ from those shown, so a
        // change of mode alone keeps the tiles and their focus. The second test covers an empty
        // list whose placeholder has not been made yet, where the ids already compare equal.
        if (m_context.settings.appBundleIds() != m_shownIds ||
            (m_shownIds.isEmpty() && !m_emptyNote))
            fillAppsList();
        for (AppTileView *tile : tiles())
            tile->setFadowed(onlyIn);
    }
}

// Replaces the whole content of m_appsList in three stages: note which tile has the focus, empty
// the layout, then add either the placeholder or a grid with one tile for each id. The focus has
// to be noted first, because it is lost with the old tiles.
void OnboardingView::fillAppsList()
{
    // A focused tile whose app goes hands the focus to the tile taking its place.
    const QList<AppTileView *> before = tiles();
    const QWidget *focused = QApplication::focusWidget();
    qsizetype focusedIndex = -1;
    for (qsizetype index = 0; index < before.size(); ++index) {
        // The focus may be on the tile itself or on a control inside it, and both count as that
        // tile.
        if (focused && (before[index] == focused || before[index]->isAncestorOf(focused)))
            focusedIndex = index;
    }
    // The id is copied as text now, since the tiles in before are deleted below and cannot be
    // asked later.
    const QString focusedId = focusedIndex < 0 ? QString() : before[focusedIndex]->bundleId();
    auto *list = static_cast<QVBoxLayout *>(m_appsList->layout());
    // takeAt hands the item over to the caller, and deleting an item does not delete the widget it
    // holds, so both are deleted here. The tiles sit one level deeper, in the grid, which is
    // emptied before it is deleted itself.
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *cell = inner->takeAt(0)) {
                delete cell->widget();
                delete cell;
            }
        }
        delete item->widget();
        delete item;
    }
    // This copy is what followSettings compares with the settings to decide whether a rebuild is
    // needed.
    m_shownIds = m_context.settings.appBundleIds();
    if (m_shownIds.isEmpty()) {
        m_emptyNote = new DashedPlaceholder(
            tr("Nothing added yet — that's fine. You can do this later."), m_appsList);
        list->addWidget(m_emptyNote);
        // No tile is left to take the focus, so it goes to the add button, which stays in place
        // through a rebuild.
        if (focusedIndex >= 0)
            m_addApp->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto *grid = new EqualColumnsLayout(appColumns, 8, 16);
    const bool onlyIn = filterOnlyIn(m_context.settings);
    for (int i = 0; i < m_shownIds.size(); ++i) {
        auto *tile = new AppTileView(m_context, m_shownIds[i], 48, m_appsList);
        tile->setFadowed(onlyIn);
        connect(tile, &AppTileView::removeRequested, this, [this](const QString &id) {
            QStringList ids = m_context.settings.appBundleIds();
            ids.removeAll(id);
            m_context.settings.setAppBundleIds(ids);
        });
        grid->addWidget(tile);
    }
    list->addLayout(grid);
    if (focusedIndex >= 0) {
        const qsizetype kept = m_shownIds.indexOf(focusedId);
        // With tiles A, B, C and D and the focus on C, removing A finds C again at index 1.
        // Removing C instead gives min(2, 2), which is D. Had the focus been on D and D been
        // removed, min(3, 2) would give C, the new last tile.
        const qsizetype next =
            kept >= 0 ? kept : std::min(focusedIndex, qsizetype(m_shownIds.size()) - 1);
        ReadingOrder::apply(window());
        // The tiles are looked up again because before now holds pointers to deleted widgets.
        tiles().at(next)->setFocus(Qt::OtherFocusReason);
    }
}

// An empty answer leaves the settings untouched. The tiles are not added here; they appear when
// the settings report the change.
void OnboardingView::chooseApps()
{
    const QStringList chosen = m_chooser(m_context, this);
    if (!chosen.isEmpty())
        addChosenApplications(m_context.settings, chosen);
}

void OnboardingView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
}

QWidget *createOnboardingView(ViewContext &context, QWidget *parent)
{
    return new OnboardingView(context, parent);
}
