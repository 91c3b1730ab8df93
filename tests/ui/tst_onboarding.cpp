// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMenus.h"
#include "app/FadowApp.h"
#include "app/MainWindow.h"
#include "app/WindowSet.h"
#include "BuildConfig.h"
#include "model/AppSettings.h"
#include "platform/LoginStart.h"
#include "support/CaseFolder.h"
#include "support/ColorSchemeRows.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"
#include "support/FakeUpdateFramework.h"
#include "support/FakeWorkspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/EasedProgress.h"
#include "ui/design/FadowButton.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/guides/GrayscaleGuideBody.h"
#include "ui/main/AppTileView.h"
#include "ui/onboarding/DashedPlaceholder.h"
#include "ui/onboarding/ModeCard.h"
#include "ui/onboarding/ModeIllustration.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/ProgressStrip.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Drives the onboarding flow over fake desktop services and checks both what it shows and what it
// leaves in the settings. The tests build a Program on an ini file from the case folder, hand its
// context to an OnboardingView or a WindowSet, and walk the steps with the buttons or with
// goForward. View, settings and display filter belong to one FadowApp, so a click can be checked
// in the settings and a settings change in the view. The starting settings have to be on disk
// before the FadowApp is made, which Program sees to. The screenshots are saved as pictures and
// compared with nothing.
const QString distracting = QStringLiteral("org.example.Distracting");

// The program's objects over fakes of the desktop, with the given application in front.
struct Program {
    // The order of the members matters here: platform() captures filter while app is being
    // constructed, and context is then filled from the finished app.
    Program(const QString &iniPath, bool completedOnboarding, const QStringList &apps)
        : filter(std::make_shared<FakeDisplayFilterState>()),
          app(platform(), prepared(iniPath, completedOnboarding, apps)), context{app.settings(),
                                                                                 app.browsers(),
                                                                                 app.controller(),
                                                                                 app.workspace(),
                                                                                 {}}
    {}

    // Called while app is still being constructed, so of the members only filter may be used in
    // here.
    PlatformServices platform()
    {
        // Held by its concrete type until it is set up, because the pointer is empty once it has
        // been moved into services.
        auto workspace = std::make_unique<FakeWorkspace>();
        workspace->front = RunningApplication{distracting, 42};
        // The application in front is also listed as running, so that the fake gives the same
        // answer to both questions.
        workspace->running.insert(distracting, {*workspace->front});
        workspace->install(QStringLiteral("gnome-universal-access-panel"));
        PlatformServices services;
        services.workspace = std::move(workspace);
        services.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
        // As GNOME's would be: found first, under its own name.
        services.displayFilter = [state = filter](DefaultsStore &) {
            // The fake gets the same state that Program::filter points to, which is how a test
            // sees whether the screen is gray. The lambda holds its own shared pointer, so the
            // state lives as long as the factory does.
            DisplayFilterChoice choice(std::make_unique<FakeDisplayFilter>(state));
            choice.candidates = {{DisplayFilterKind::gnomeColorEffects, std::nullopt, QString()}};
            return choice;
        };
        return services;
    }

    // Static, since it runs before app exists. It writes the starting values through one store and
    // returns a second one on the same path, so the program reads its settings from the file as it
    // would at a real start.
    static std::unique_ptr<DefaultsStore> prepared(const QString &iniPath, bool completed,
                                                   const QStringList &apps)
    {
        {
            // The inner block destroys this writer before the second store opens the file.
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
            settings.setHasCompletedOnboarding(completed);
            settings.setAppBundleIds(apps);
        }
        return std::make_unique<DefaultsStore>(iniPath);
    }

    // Must stay declared before app, whose construction passes it on to the fake filter.
    std::shared_ptr<FakeDisplayFilterState> filter;
    FadowApp app;
    ViewContext context;
};

// Waits until no eased animation below the widget is running, and passes at once if there are
// none. The list is taken once, so animations created during the wait are not seen. A timeout
// returns from this helper only; the calling test goes on with the failure recorded.
void settle(QWidget &widget)
{
    const auto progresses = widget.findChildren<EasedProgress *>();
    QTRY_VERIFY(std::none_of(progresses.begin(), progresses.end(),
                             [](const EasedProgress *p) { return p->isRunning(); }));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Tests do not hand state to each other: each Program writes its own
// onboarding flag and app list first.
class TestOnboarding : public QObject {
    Q_OBJECT

    CaseFolder m_dir;

private Q_SLOTS:
    // The last step offers start at login where the desktop has a way to; the switch shows
    // what the desktop holds, also when it refused the change.
    void lastStepOffersStartAtLogin()
    {
        // Stands in for the desktop's own setting. With refuses set, setEnabled leaves enabled
        // alone and returns false, which is how the view learns that the change did not happen.
        struct DesktopLoginStart final : LoginStart {
            bool enabled = false;
            bool refuses = false;
            bool isEnabled() const override { return enabled; }
            bool setEnabled(bool on) override
            {
                if (!refuses)
                    enabled = on;
                return !refuses;
            }
        } loginStart;
        Program program(m_dir.iniPath(), false, {});
        // Set before the view is built from the context. loginStart is declared ahead of program
        // and view, so it outlives both.
        program.context.loginStart = &loginStart;
        OnboardingView view(program.context);
        // Ends on reaching the apps step, before a further click could finish the flow; on the way
        // each earlier step must have no switch.
        while (view.currentStep() != OnboardingView::Step::apps) {
            QVERIFY(!view.startAtLoginSwitch());
            view.forwardButton()->click();
        }
        FadowToggle *toggle = view.startAtLoginSwitch();
        QVERIFY(toggle);
        QVERIFY(!toggle->isChecked());
        toggle->click();
        QVERIFY(loginStart.enabled);
        QVERIFY(toggle->isChecked());
        loginStart.refuses = true;
        // The switch is on, so this click asks for off. The desktop refuses, and the switch must
        // return to checked instead of keeping the state the click gave it.
        toggle->click();
        QVERIFY(loginStart.enabled);
        QVERIFY(toggle->isChecked());

        // No LoginStart is set in this context, so the last step must come without the switch.
        Program alone(m_dir.iniPath(), false, {});
        OnboardingView without(alone.context);
        while (without.currentStep() != OnboardingView::Step::apps)
            without.forwardButton()->click();
        QVERIFY(!without.startAtLoginSwitch());
    }

    void walksTheFourSteps()
    {
        Program program(m_dir.iniPath(), false, {});
        OnboardingView view(program.context);
        // The row index doubles as the step index: row 2 is the mode step, shown as counter 03 and
        // as position 2 in the progress strip.
        const QList<std::tuple<OnboardingView::Step, QString, QString>> expected{
            {OnboardingView::Step::welcome, QStringLiteral("01"), QStringLiteral("start →")},
            {OnboardingView::Step::filter, QStringLiteral("02"), QStringLiteral("next →")},
            {OnboardingView::Step::mode, QStringLiteral("03"), QStringLiteral("next →")},
            {OnboardingView::Step::apps, QStringLiteral("04"), QStringLiteral("start →")},
        };
        for (int i = 0; i < expected.size(); ++i) {
            const auto &[step, counter, forward] = expected[i];
            QCOMPARE(view.currentStep(), step);
            QCOMPARE(view.counterPosition()->text(), counter);
            QCOMPARE(view.counterTotal()->text(), QStringLiteral(" / 04"));
            QCOMPARE(view.forwardButton()->text(), forward);
            QCOMPARE(view.backButton()->isEnabled(), i > 0);
            QCOMPARE(view.backOpacity(), i > 0 ? 1.0 : 0.4);
            QCOMPARE(view.progressStrip()->current(), i);
            // No click follows the last row, because a forward click on the apps step finishes
            // onboarding. Four rows therefore make three clicks.
            if (i + 1 < expected.size())
                view.forwardButton()->click();
        }
        // Reaching the last step is not finishing it, so the flag must still be unset.
        QVERIFY(!program.app.settings().hasCompletedOnboarding());

        // Two steps back from index 3 lead to index 1, the filter step, where the guide is shown
        // in its full form.
        view.backButton()->click();
        view.backButton()->click();
        QCOMPARE(view.currentStep(), OnboardingView::Step::filter);
        QVERIFY(view.guide());
        QVERIFY(!view.guide()->isCompact());
        view.backButton()->click();
        QCOMPARE(view.step(), 0);
        // Disabled on the first step: stays there.
        view.goBack();
        QCOMPARE(view.step(), 0);
    }

    // Checks both directions: a click on the card's switch must reach the settings, and a change
    // in the settings must reach the card, the title and the tiles.
    void modeSwitchFollowsTheSettings()
    {
        Program program(m_dir.iniPath(), false, {distracting});
        AppSettings &settings = program.app.settings();
        OnboardingView view(program.context);
        view.show();
        view.goForward();
        view.goForward();
        ModeCard *card = view.modeCard();
        QVERIFY(card);
        // Checks everything on the mode step that depends on the mode. A failed comparison leaves
        // only this lambda, so the test carries on after it.
        const auto expect = [&](bool onlyIn) {
            QCOMPARE(card->title()->text(), onlyIn ? QStringLiteral("Fadow only listed apps.")
                                                   : QStringLiteral("Keep listed apps alive."));
            QCOMPARE(card->description()->text(),
                     onlyIn ? QStringLiteral("A short list of distractions. Everything else "
                                             "stays in color.")
                            : QStringLiteral("A short list of focus apps. Everything else fades "
                                             "to gray."));
            QCOMPARE(card->modeSwitch()->isChecked(), onlyIn);
            const PaletteRole labelRole = onlyIn ? PaletteRole::accent : PaletteRole::inkMuted;
            // Both colours are resolved for the dark scheme, so the comparison does not depend on
            // the scheme the test happens to run under.
            QCOMPARE(card->switchLabel()->color().resolve(ColorScheme::dark),
                     paletteColor(labelRole, ColorScheme::dark));
            // The first three circles stand for the listed apps. With onlyIn, circle 1 gives true
            // == true and must reach 1.0, while circle 3 and up must reach 0.0; without it the two
            // groups swap. The amounts are waited for, as they need not be there at once.
            for (int i = 0; i < ModeIllustration::circleCount; ++i)
                QTRY_COMPARE(view.illustration()->grayAmount(i), (i < 3) == onlyIn ? 1.0 : 0.0);
        };
        // prepared() writes no mode, so this is what the settings answer by themselves.
        QCOMPARE(settings.mode(), FilterMode::filterOnlyIn);
        expect(true);

        card->modeSwitch()->click();
        QCOMPARE(settings.mode(), FilterMode::filterExceptIn);
        expect(false);
        view.goForward();
        QCOMPARE(view.appsTitle()->text(), QStringLiteral("Apps that stay alive."));
        QCOMPARE(view.tiles().size(), 1);
        // The listed app is now an exception to the filter, so its tile must not be drawn as
        // fadowed.
        QVERIFY(!view.tiles().front()->isFadowed());

        // A change made elsewhere shows at once.
        settings.setMode(FilterMode::filterOnlyIn);
        // Compared without waiting, so the view has to update within setMode.
        QCOMPARE(view.appsTitle()->text(), QStringLiteral("Marked for fadowing."));
        QVERIFY(view.tiles().front()->isFadowed());
    }

    void addingSkipsIgnoredAndListedApps()
    {
        Program program(m_dir.iniPath(), false, {distracting});
        const QString own = QString::fromUtf8(BuildConfig::appId);
        // Six picks of which two may be added: Mail and Chat. The others are already listed,
        // ignored, the program itself, or a second Mail.
        const QStringList answer{
            QStringLiteral("org.example.Mail"),    distracting,
            QStringLiteral("com.apple.shortcuts"), own,
            QStringLiteral("org.example.Chat"),    QStringLiteral("org.example.Mail")};
        int asked = 0;
        // Takes the place of the application picker. The first call returns the picks and later
        // ones an empty list, which is what cancelling gives.
        OnboardingView view(program.context, nullptr, [&](ViewContext &, QWidget *) {
            ++asked;
            return asked == 1 ? answer : QStringList{};
        });
        for (int i = 0; i < 3; ++i)
            view.goForward();
        view.addAppButton()->click();
        const QStringList listed{distracting, QStringLiteral("org.example.Mail"),
                                 QStringLiteral("org.example.Chat")};
        // Compares the order too: the app already listed stays first and new ones follow in the
        // order they were picked.
        QCOMPARE(program.app.settings().appBundleIds(), listed);
        QCOMPARE(view.tiles().size(), 3);
        // Cancelling changes nothing.
        view.addAppButton()->click();
        // Shows that the picker was opened again, so the list is unchanged because of the empty
        // answer and not because the click did nothing.
        QCOMPARE(asked, 2);
        QCOMPARE(program.app.settings().appBundleIds(), listed);
    }

    void removingTheLastAppShowsThePlaceholder()
    {
        Program program(m_dir.iniPath(), false, {distracting});
        OnboardingView view(program.context);
        for (int i = 0; i < 3; ++i)
            view.goForward();
        QVERIFY(!view.placeholder());
        QCOMPARE(view.tiles().size(), 1);
        // Emitted on the tile's behalf, so what is tested is the view's answer to the request: the
        // app leaves the settings, the tile goes and the placeholder appears.
        Q_EMIT view.tiles().front()->removeRequested(distracting);
        QVERIFY(program.app.settings().appBundleIds().isEmpty());
        QVERIFY(view.tiles().isEmpty());
        QVERIFY(view.placeholder());
        QCOMPARE(view.placeholder()->note()->text(),
                 QStringLiteral("Nothing added yet — that's fine. You can do this later."));
    }

    // The grid's six columns are there from the first tile: adding one never moves the others.
    void appsGridKeepsItsColumns()
    {
        Program program(m_dir.iniPath(), false, {});
        OnboardingView view(program.context);
        view.resize(760, 760);
        view.show();
        // Positions are only worth measuring once the window is on screen and has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 3; ++i)
            view.goForward();
        QStringList apps;
        // The sorted centres from the round before, which the current round is compared with.
        QList<int> centres;
        for (int count = 1; count <= 7; ++count) {
            apps.append(QStringLiteral("org.example.App%1").arg(count));
            program.app.settings().setAppBundleIds(apps);
            // Lets the pending layout run, so that the new tile has its final place before it is
            // measured.
            QApplication::processEvents();
            const QList<AppTileView *> tiles = view.tiles();
            QCOMPARE(tiles.size(), count);
            QList<int> now;
            for (AppTileView *tile : tiles)
                now.append(tile->mapTo(&view, tile->rect().center()).x());
            // Sorted by x, so the order of tiles() does not matter. With seven tiles the two
            // smallest values are the first tile and the one below it; dropping one leaves six to
            // compare.
            std::sort(now.begin(), now.end());
            // The seventh wraps under the first.
            if (count == 7)
                now.removeFirst();
            // Only columns known from the round before are compared: none in the first round, two
            // when there are three tiles.
            for (int i = 0; i < centres.size() && i < now.size(); ++i)
                QCOMPARE(now[i], centres[i]);
            // Stops at six, so the round with seven is held against the full row.
            if (count <= 6)
                centres = now;
        }
        // Six equal columns 8 apart across the step's content.
        const int width = view.tiles().front()->parentWidget()->width();
        // The distance from one column to the next: five gaps come off the width, the rest is
        // shared by six, and one gap is added. A width of 640 gives 600 / 6 + 8 = 108.
        const qreal pitch = (width - 5 * 8) / 6.0 + 8;
        // The first and sixth centres are five pitches apart. One pixel of difference is allowed
        // because widgets sit on whole pixels.
        QVERIFY2(std::abs((centres[5] - centres[0]) / 5.0 - pitch) <= 1,
                 qPrintable(QStringLiteral("pitch %1, expected %2")
                                .arg((centres[5] - centres[0]) / 5.0)
                                .arg(pitch)));
    }

    void finishingWithAnEmptyList()
    {
        Program program(m_dir.iniPath(), false, {});
        OnboardingView view(program.context);
        for (int i = 0; i < 3; ++i)
            view.forwardButton()->click();
        QVERIFY(!program.app.settings().hasCompletedOnboarding());
        // The fourth click is the one that finishes, and an empty list must not hold it back.
        view.forwardButton()->click();
        QVERIFY(program.app.settings().hasCompletedOnboarding());
        QVERIFY(program.app.settings().appBundleIds().isEmpty());
    }

    // "Show Onboarding" brings the flow back at its first step and the screen back to
    // colour; finishing again turns a listed app in front gray once more.
    void showOnboardingFromTheHelpMenu()
    {
        // Onboarding is already done and the listed app is in front, so the filter is expected to
        // come on by itself.
        Program program(m_dir.iniPath(), true, {distracting});
        WindowSet windows(program.context);
        FakeUpdateFramework *updates = nullptr;
        Updater updater = FakeUpdateFramework::updaterWith(updates);
        installAppMenus(*windows.mainWindow().menuBar(), program.app.settings(), windows,
                        program.app.workspace(), updater);
        windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        // Waited for first, since the later check that the filter goes off would otherwise prove
        // nothing.
        QTRY_VERIFY(program.filter->enabled);
        QVERIFY(!qobject_cast<OnboardingView *>(windows.mainWindow().content()));

        QAction *showOnboarding = nullptr;
        for (QAction *menu : windows.mainWindow().menuBar()->actions()) {
            // Expects each entry of the menu bar to open a menu, as menu() is used without a
            // check.
            for (QAction *action : menu->menu()->actions()) {
                if (action->text() == QStringLiteral("Show Onboarding"))
                    showOnboarding = action;
            }
        }
        QVERIFY(showOnboarding);
        showOnboarding->trigger();
        auto *flow = qobject_cast<OnboardingView *>(windows.mainWindow().content());
        QVERIFY(flow);
        QCOMPARE(flow->step(), 0);
        QTRY_VERIFY(!program.filter->enabled);
        // The app is still listed and in front, so it is the running flow that keeps the filter
        // off.
        QCOMPARE(program.app.settings().appBundleIds(), QStringList{distracting});

        // Not while the flow runs, whatever the list says.
        for (int i = 0; i < 3; ++i)
            flow->goForward();
        // Something that must not happen cannot be waited for, so this gives a late switch-on time
        // to show itself.
        QTest::qWait(50);
        QVERIFY(!program.filter->enabled);
        // Finishes the flow. The window then puts other content in place of flow, which must not
        // be used from here on.
        flow->goForward();
        QTRY_VERIFY(!qobject_cast<OnboardingView *>(windows.mainWindow().content()));
        QTRY_VERIFY(program.filter->enabled);
    }

    void screenshots_data() { addColorSchemeRows(); }

    void screenshots()
    {
        QFETCH(ColorScheme, scheme);
        Program program(
            m_dir.iniPath(), false,
            {distracting, QStringLiteral("org.example.Mail"), QStringLiteral("org.example.Chat")});
        // Set only while the view is built, so that what it reads from the variable then is the
        // same on every machine.
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        OnboardingView view(program.context);
        qunsetenv("XDG_CURRENT_DESKTOP");
        overrideColorScheme(&view, scheme);
        view.resize(view.minimumSize());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Saving an image does not create folders. mkpath also succeeds when the folder is already
        // there.
        QVERIFY(QDir().mkpath(QStringLiteral(HUSHTONE_SCREENSHOT_DIR)));
        const QStringList names{QStringLiteral("welcome"), QStringLiteral("filter"),
                                QStringLiteral("mode"), QStringLiteral("apps")};
        // Each step is saved before moving on, so the goForward after the fourth picture finishes
        // onboarding. The view stays on its apps step, which the picture of the empty list below
        // relies on.
        for (int i = 0; i < names.size(); ++i) {
            settle(view);
            save(view, QStringLiteral("onboarding-%1-%2").arg(i + 1).arg(names[i]), scheme);
            view.goForward();
        }
        program.app.settings().setAppBundleIds({});
        QTRY_VERIFY(view.placeholder() && view.placeholder()->isVisible());
        save(view, QStringLiteral("onboarding-4-apps-empty"), scheme);
    }

private:
    // Renders the widget into an image of its own instead of grabbing the screen, so the size of
    // the picture does not depend on the display.
    static void save(QWidget &widget, const QString &name, ColorScheme scheme)
    {
        constexpr qreal scale = 2;
        // Twice the pixels in each direction: a widget of 400 by 300 gives 800 by 600. With the
        // device pixel ratio set to match, painting still uses the widget's own coordinates.
        QImage image(widget.size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, so it has to be cleared before the widget paints
        // over it.
        image.fill(Qt::transparent);
        widget.render(&image);
        const QString path =
            QDir(QStringLiteral(HUSHTONE_SCREENSHOT_DIR))
                .filePath(QStringLiteral("%1-%2.png")
                              .arg(name, scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                     : QStringLiteral("light")));
        QVERIFY2(image.save(path), qPrintable(path));
    }
};

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
