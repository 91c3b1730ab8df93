// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"
#include "Shell.h"
#include "support/FakeWorkspace.h"
#include "ui/design/FadowButton.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/ReadingOrder.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/main/AppsSection.h"
#include "ui/main/ContentView.h"
#include "ui/main/ErrorBanner.h"
#include "ui/main/FooterView.h"
#include "ui/main/LazyGridScrollArea.h"
#include "ui/main/SheetOverlay.h"
#include "ui/main/WebsitesSection.h"
#include "ui/onboarding/OnboardingView.h"

#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Whether `widget` can be brought wholly into the window by scrolling `area`.
bool reachable(QScrollArea &area, QWidget &widget)
{
    area.ensureWidgetVisible(&widget, 0, 0);
    const QRect inViewport(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size());
    return area.viewport()->rect().contains(inViewport);
}

// The screen's available area less the window's frame.
QSize room(const QWidget &window)
{
    return window.screen()->availableGeometry().size() -
           (window.frameGeometry().size() - window.size());
}

bool insideScreen(const QWidget &window)
{
    return window.screen()->availableGeometry().contains(window.frameGeometry());
}

void saveScreenshot(QWidget &window, const QString &name)
{
    const QString dir = QStringLiteral(HUSHTONE_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QSize screen = window.screen()->size();
    window.grab().save(QStringLiteral("%1/%2-%3x%4@%5.png")
                           .arg(dir, name)
                           .arg(screen.width())
                           .arg(screen.height())
                           .arg(window.devicePixelRatio()));
}

// Whether the whole of `widget`, or of a part of it, shows in its window: no widget it lies
// in cuts any of it off.
bool seenWhole(const QWidget &widget, QRect part = {})
{
    if (part.isNull())
        part = widget.rect();
    for (const QWidget *outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
        if (!outer->rect().contains(part.translated(widget.mapTo(outer, QPoint(0, 0)))))
            return false;
        if (outer->isWindow())
            break;
    }
    return widget.isVisible();
}

// Notches of the mouse wheel over the middle of `widget`, given to whatever lies under the
// pointer there and on up to the widgets it lies in until one takes them, as Qt delivers the
// window system's wheel (a wheel event sent from a test goes to its receiver alone).
void turnWheel(QWidget &widget, int notches)
{
    QWidget *window = widget.window();
    const QPoint inWindow = widget.mapTo(window, widget.rect().center());
    QWidget *under = window->childAt(inWindow);
    for (QWidget *target = under ? under : window; target;
         target = target->isWindow() ? nullptr : target->parentWidget()) {
        const QPointF local = target->mapFrom(window, inWindow);
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, notches * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        if (wheel.isAccepted())
            return;
    }
}

int menuBarHeight(MainWindow &window)
{
    return window.menuBar()->isNativeMenuBar() ? 0 : window.menuBar()->sizeHint().height();
}

} // namespace

// Runs once per screen (see CMakeLists.txt): every window fits the screen's available area,
// and what does not fit at the window's minimum can be scrolled to.
class TestWindowFit : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void mainViewWithFullListsAndBanner()
    {
        Shell shell(m_dir.filePath(QStringLiteral("full.ini")));
        QStringList apps;
        for (int i = 0; i < 39; ++i)
            apps.append(QStringLiteral("org.example.App%1").arg(i));
        QStringList sites;
        for (int i = 0; i < 18; ++i)
            sites.append(QStringLiteral("site%1.example.com").arg(i));
        shell.app.settings().setAppBundleIds(apps);
        shell.app.settings().setWebsiteHosts(sites);
        static_cast<FakeWorkspace &>(shell.app.workspace())
            .setFollowing(FrontmostFollowing::needsShellExtension);

        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *content = qobject_cast<ContentView *>(window.content());
        QVERIFY(content);
        QTRY_VERIFY(content->banner()->isVisible());

        // The minimum is the view's own, above the menu bar, whatever the lists hold.
        const QSize room = ::room(window);
        const QSize wanted(ContentView::minimumContentWidth,
                           ContentView::minimumContentHeight + menuBarHeight(window));
        QCOMPARE(window.minimumSize(), wanted.boundedTo(room));
        QVERIFY(insideScreen(window));

        window.resize(window.minimumSize());
        QTRY_COMPARE(window.size(), window.minimumSize());
        auto *scroller = qobject_cast<QScrollArea *>(window.centralWidget());
        QVERIFY(scroller);
        QVERIFY(content->apps()->gridArea()->height() >= AppsSection::minimumAreaHeight);
        saveScreenshot(window, QStringLiteral("main-minimum"));
        QVERIFY(reachable(*scroller, *content->websites()));
        QVERIFY(reachable(*scroller, *content->footer()));

        // Taller: the apps grid takes the extra height and the content fills the window.
        const int gridAtMinimum = content->apps()->gridArea()->height();
        window.resize(window.width(), room.height());
        QTRY_COMPARE(window.height(), room.height());
        QTRY_VERIFY(content->apps()->gridArea()->height() >= gridAtMinimum);
        QVERIFY(content->height() >= scroller->viewport()->height());
        QVERIFY(reachable(*scroller, *content->footer()));
    }

    // The guide where no filter was found is the tallest sheet. Opened from the footer, with
    // the window at its minimum and so scrolled down to the link, it starts at its top, and
    // every control can be reached by the wheel and comes into view when Tab reaches it.
    void guideSheetAtMinimum()
    {
        ShellDesktop desktop;
        desktop.displayFilter = [] {
            using Why = FilterUnavailability;
            DisplayFilterChoice none;
            none.candidates = {
                {DisplayFilterKind::gnomeColorEffects, Why::notInstalled, {}},
                {DisplayFilterKind::elementaryMonochrome, Why::notRunning, {}},
                {DisplayFilterKind::kwinColorBlindnessCorrection, Why::tooOld, {}},
                {DisplayFilterKind::hyprlandScreenShader, Why::notRunning, {}},
                {DisplayFilterKind::xServerColorMatrix, Why::noColorMatrix, {}},
            };
            return none;
        };
        Shell shell(m_dir.filePath(QStringLiteral("guide.ini")), AppVisibility::both, std::nullopt,
                    desktop);
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.resize(window.minimumSize());
        QTRY_COMPARE(window.size(), window.minimumSize());
        auto *content = qobject_cast<ContentView *>(window.content());
        auto *scroller = qobject_cast<QScrollArea *>(window.centralWidget());
        QVERIFY(content && scroller);
        QVERIFY(reachable(*scroller, *content->footer()->guideButton()));
        // GNOME's settings panel gives the sheet a control above "Got it".
        static_cast<FakeWorkspace &>(shell.app.workspace())
            .install(QStringLiteral("gnome-universal-access-panel"));
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        QTest::mouseClick(content->footer()->guideButton(), Qt::LeftButton);
        qunsetenv("XDG_CURRENT_DESKTOP");
        SheetOverlay *overlay = content->grayscaleGuide();
        QVERIFY(overlay);
        auto *sheet = qobject_cast<GrayscaleGuideSheet *>(overlay->sheet());
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QList<QWidget *> stops;
        for (QWidget *stop : ReadingOrder::tabStops(sheet)) {
            if (stop->isVisibleTo(sheet) && stop->isEnabled())
                stops.append(stop);
        }
        QVERIFY(stops.size() >= 2);
        QVERIFY(stops.contains(sheet->gotItButton()));
        const QRect top(0, 0, sheet->width(), 40);

        QVERIFY2(seenWhole(*sheet, top), "the sheet does not open at its top");
        saveScreenshot(window, QStringLiteral("guide-minimum"));

        for (int notch = 0; notch < 40 && !seenWhole(*sheet->gotItButton()); ++notch)
            turnWheel(*overlay, -1);
        QVERIFY2(seenWhole(*sheet->gotItButton()), "the wheel does not reach the sheet's end");
        for (int notch = 0; notch < 40 && !seenWhole(*sheet, top); ++notch)
            turnWheel(*overlay, 1);
        QVERIFY2(seenWhole(*sheet, top), "the wheel does not come back to the sheet's top");

        for (QWidget *stop : std::as_const(stops)) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), stop);
            QVERIFY2(seenWhole(*stop), qPrintable(stop->metaObject()->className()));
        }
        QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(seenWhole(*QApplication::focusWidget()));
    }

    void firstRunFlow()
    {
        Shell shell(m_dir.filePath(QStringLiteral("flow.ini")));
        MainWindow &window = shell.windows.mainWindow();
        shell.app.settings().setHasCompletedOnboarding(false);
        auto *flow = qobject_cast<OnboardingView *>(window.content());
        QVERIFY(flow);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QSize room = ::room(window);
        QCOMPARE(window.minimumSize(), QSize(760, 760 + menuBarHeight(window)).boundedTo(room));
        QVERIFY(insideScreen(window));
        window.resize(window.minimumSize());
        QTRY_COMPARE(window.size(), window.minimumSize());
        for (int step = 0; step < OnboardingView::steps().size(); ++step) {
            QVERIFY(reachable(*qobject_cast<QScrollArea *>(window.centralWidget()),
                              *flow->forwardButton()));
            flow->goForward();
        }
        saveScreenshot(window, QStringLiteral("onboarding-minimum"));
    }

    void help()
    {
        Shell shell(m_dir.filePath(QStringLiteral("help.ini")));
        shell.windows.openWindow(QString::fromLatin1(HelpWindow::identifier));
        QWidget *help = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow *>(widget))
                help = widget;
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        const QSize room = ::room(*help);
        QCOMPARE(help->minimumSize(), QSize(520, 480).boundedTo(room));
        QVERIFY(insideScreen(*help));
        saveScreenshot(*help, QStringLiteral("help"));
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
