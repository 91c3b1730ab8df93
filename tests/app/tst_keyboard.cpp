// SPDX-License-Identifier: GPL-3.0-or-later
#include "Shell.h"
#include "ui/design/FadowButton.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/main/AppChooserDialog.h"
#include "ui/main/AppsSection.h"
#include "ui/main/AppTileView.h"
#include "ui/main/ContentView.h"
#include "ui/main/FooterView.h"
#include "ui/main/HeaderView.h"
#include "ui/main/ModeRow.h"
#include "ui/main/SheetOverlay.h"
#include "ui/main/WebsiteChipView.h"
#include "ui/main/WebsitesSection.h"
#include "ui/onboarding/ModeCard.h"
#include "ui/onboarding/OnboardingView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Keys go to the window as the window system hands them over: to the focused control, with
// the window's shortcuts, and never with a pointer event.
void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The key goes to the QWindow behind the widget, not to the widget itself, so Qt picks the
    // receiver. A widget has that handle only once its native window exists, so the window must be
    // shown first.
    QTest::keyClick(window->windowHandle(), key, modifiers);
    // Runs what the key left posted, so a caller can check settings and focus as soon as this
    // returns.
    QCoreApplication::processEvents();
}

// Sends one key click for each character to whatever has the focus, so the field must be focused
// first. Only text in Latin-1 works: toLatin1() turns any other character into 0.
void type(QWidget *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window->windowHandle(), character.toLatin1());
    QCoreApplication::processEvents();
}

// Presses Tab until the widget has the focus, at most a whole round of the window.
bool tabTo(QWidget *window, const QWidget *target)
{
    // The focus is checked before each press, so a target that already has it costs no key. Forty
    // presses are too few for a long app grid, where each tile takes two stops; such a case has to
    // set the focus itself.
    for (int presses = 0; presses < 40; ++presses) {
        if (QApplication::focusWidget() == target)
            return true;
        press(window, Qt::Key_Tab);
    }
    // The loop checks only before a press, so the outcome of the fortieth is seen here.
    return QApplication::focusWidget() == target;
}

// Answers the next chooser the program opens by typing the search and pressing Return.
void answerChooser(const QString &search)
{
    // The zero timer fires from the next event loop to run, which may be the dialog's own. This
    // call therefore only queues the answer and has to come before the key that opens the chooser.
    // A failed check in the lambda marks the test as failed but leaves only the lambda.
    QTimer::singleShot(0, [search] {
        auto *dialog = qobject_cast<AppChooserDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Nothing is chosen when the dialog opens, so the Return below can add an app only if the
        // typed search has made the choice.
        QVERIFY(!dialog->addButton()->isEnabled());
        type(dialog, search);
        press(dialog, Qt::Key_Return);
    });
}

// The window system gives the focus back to the window a closed dialog was over.
void chooseWithReturn(QWidget *window, const QString &search)
{
    // Queued before the key press, which may not return until the dialog is closed.
    answerChooser(search);
    press(window, Qt::Key_Return);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Gives a widget a short name that the tests can compare and print. A remove button is named after
// the tile or chip that is its direct parent, as in "remove org.example.Alpha", which tells apart
// buttons that look the same.
QString describe(const QWidget *widget)
{
    // Nothing has the focus while no window of the program is active; a failed comparison then
    // reads "nothing".
    if (!widget)
        return QStringLiteral("nothing");
    if (const auto *tile = qobject_cast<const AppTileView *>(widget))
        return QStringLiteral("tile ") + tile->bundleId();
    if (const auto *chip = qobject_cast<const WebsiteChipView *>(widget))
        return QStringLiteral("chip ") + chip->host();
    // The parent is looked at before the button's own text, since that text would not say which
    // app or site the button removes. A button without text goes by its accessible name.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (const auto *tile = qobject_cast<const AppTileView *>(button->parentWidget()))
            return QStringLiteral("remove ") + tile->bundleId();
        if (const auto *chip = qobject_cast<const WebsiteChipView *>(button->parentWidget()))
            return QStringLiteral("remove ") + chip->host();
        return button->text().isEmpty() ? button->accessibleName() : button->text();
    }
    if (qobject_cast<const QLineEdit *>(widget))
        return QStringLiteral("site field");
    return QString::fromLatin1(widget->metaObject()->className());
}

} // namespace

// Drives the real windows by key events and checks the settings they change and where the focus
// lands. Each case builds its own Shell and waits for the window to be active before it sends a
// key, because QApplication::focusWidget() is null until then. Settings changed from code are
// followed by processEvents(), so that the views have caught up before their widgets are looked
// up.
class TestKeyboard : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds the desktop entries the chooser lists; the folder is deleted with the test object,
    // after the last case.
    QTemporaryDir m_data;

    // One settings file for each test function, such as "tabFollowsReadingOrder.ini", so nothing
    // saved by one case is read by the next.
    QString iniPath() const
    {
        return m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) +
                              QStringLiteral(".ini"));
    }

private Q_SLOTS:
    // Qt Test runs this once before the cases, so the entries and the environment are in place
    // before the first Shell is built.
    void initTestCase()
    {
        const QString applications = m_data.filePath(QStringLiteral("applications"));
        QVERIFY(QDir().mkpath(applications));
        // The file's base name becomes the app's id in the settings, and the name is what the
        // tests search for: typing "alpha" ends in "org.example.Alpha".
        for (const auto &[id, name] :
             {std::pair{"org.example.Alpha", "Alpha"}, std::pair{"org.example.Beta", "Beta"}}) {
            QFile entry(applications + QLatin1Char('/') + QLatin1String(id) +
                        QStringLiteral(".desktop"));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write(QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name +
                        "\n");
        }
        // Both variables point at the test's folder, so entries from the usual home and system
        // data folders stay out of the chooser and cannot match a search.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", m_data.path().toUtf8());
    }

    // From the first step of the first-run flow to a main window whose lists were filled and
    // emptied, with keys alone.
    void walkThroughWithKeysAlone()
    {
        Shell shell(iniPath());
        AppSettings &settings = shell.app.settings();
        // A new Shell starts with a website in its list and the first-run flow done. Both are
        // undone here: the empty list lets the host comparisons at the end be exact, and the
        // unfinished flow becomes the window's content.
        settings.setWebsiteHosts({});
        settings.setHasCompletedOnboarding(false);
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *flow = qobject_cast<OnboardingView *>(window.content());
        QVERIFY(flow);

        // No control is looked for first: Return alone takes the flow from step 0 to 1, and then
        // from 1 to 2.
        press(&window, Qt::Key_Return);
        QCOMPARE(flow->step(), 1);
        press(&window, Qt::Key_Return);
        QCOMPARE(flow->step(), 2);
        // The mode switch comes first on the step, before back and forward.
        QVERIFY(tabTo(&window, flow->modeCard()->modeSwitch()));
        press(&window, Qt::Key_Space);
        QCOMPARE(settings.mode(), FilterMode::filterExceptIn);
        press(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), flow->backButton());
        press(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), flow->forwardButton());
        press(&window, Qt::Key_Return);
        QCOMPARE(flow->step(), 3);

        QVERIFY(tabTo(&window, flow->addAppButton()));
        chooseWithReturn(&window, QStringLiteral("alpha"));
        QCOMPARE(settings.appBundleIds(), QStringList{QStringLiteral("org.example.Alpha")});
        QVERIFY(tabTo(&window, flow->tiles().value(0)));
        press(&window, Qt::Key_Delete);
        QCOMPARE(settings.appBundleIds(), QStringList());
        // With its only tile gone the list has nothing left to focus, so the focus goes to the add
        // button.
        QCOMPARE(QApplication::focusWidget(), flow->addAppButton());
        QVERIFY(tabTo(&window, flow->forwardButton()));
        press(&window, Qt::Key_Return);
        QVERIFY(settings.hasCompletedOnboarding());

        // Finishing the flow swaps the window's content, so it is asked for again; the flow
        // pointer belongs to the earlier content and is not used from here on.
        auto *view = qobject_cast<ContentView *>(window.content());
        QVERIFY(view);
        QVERIFY(tabTo(&window, view->header()->masterSwitch()));
        press(&window, Qt::Key_Space);
        QVERIFY(!settings.isEnabled());
        press(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view->modeRow()->modeSwitch());
        press(&window, Qt::Key_Space);
        // The flow's switch had set filterExceptIn, so this second toggle, made on another
        // control, brings the same setting back to filterOnlyIn.
        QCOMPARE(settings.mode(), FilterMode::filterOnlyIn);

        QVERIFY(tabTo(&window, view->apps()->addButton()));
        chooseWithReturn(&window, QStringLiteral("beta"));
        QCOMPARE(settings.appBundleIds(), QStringList{QStringLiteral("org.example.Beta")});
        press(&window, Qt::Key_Tab);
        AppTileView *tile = view->apps()->tile(QStringLiteral("org.example.Beta"));
        QCOMPARE(QApplication::focusWidget(), tile);
        // Focus alone has to show the remove button, with no pointer over the tile, or the next
        // Tab would have no visible stop.
        QVERIFY(tile->isRemoveShown());
        press(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tile->removeButton());
        // The other way to remove an app: its button, where the flow above used Delete on the
        // tile. The focus must end on the add button here too.
        press(&window, Qt::Key_Space);
        QCOMPARE(settings.appBundleIds(), QStringList());
        QCOMPARE(QApplication::focusWidget(), view->apps()->addButton());

        QVERIFY(tabTo(&window, view->websites()->entryField()));
        // The entry is stored as a bare host: "Example.ORG/path" loses its capitals and its path
        // and becomes "example.org", the key by which the chip is found below.
        type(&window, QStringLiteral("Example.ORG/path"));
        press(&window, Qt::Key_Return);
        QCOMPARE(settings.websiteHosts(), QStringList{QStringLiteral("example.org")});
        QVERIFY(tabTo(&window, view->websites()->chip(QStringLiteral("example.org"))));
        press(&window, Qt::Key_Backspace);
        QCOMPARE(settings.websiteHosts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), view->websites()->entryField());
    }

    // Tab visits the main view's controls as they are read, also those built after the
    // window: tiles and chips added later sit in their place, not after the footer.
    void tabFollowsReadingOrder()
    {
        Shell shell(iniPath());
        AppSettings &settings = shell.app.settings();
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The lists are changed after the window is built, so these tiles and the new chip have to
        // be inserted into an existing tab order.
        settings.setAppBundleIds({QStringLiteral("org.example.Alpha")});
        settings.addAppBundleId(QStringLiteral("org.example.Beta"));
        settings.addWebsiteHost(QStringLiteral("example.org"));
        QCoreApplication::processEvents();
        auto *view = qobject_cast<ContentView *>(window.content());
        QVERIFY(view);

        view->header()->masterSwitch()->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // Each widget is recorded before Tab is pressed, so the first entry is the master switch.
        // Twelve stops are expected before the footer, and the limit of 16 leaves room for up to
        // four there; the loop ends early once the focus is back at the start.
        for (int presses = 0; presses < 16; ++presses) {
            visited.append(describe(QApplication::focusWidget()));
            press(&window, Qt::Key_Tab);
            if (QApplication::focusWidget() == view->header()->masterSwitch())
                break;
        }
        // example.com is not added by this case: it is in the list a new Shell starts with, which
        // is why it comes before example.org.
        const QStringList expected{QStringLiteral("Hushtone"),
                                   QStringLiteral("Fadow mode"),
                                   QStringLiteral("＋ Add app"),
                                   QStringLiteral("tile org.example.Alpha"),
                                   QStringLiteral("remove org.example.Alpha"),
                                   QStringLiteral("tile org.example.Beta"),
                                   QStringLiteral("remove org.example.Beta"),
                                   QStringLiteral("site field"),
                                   QStringLiteral("chip example.com"),
                                   QStringLiteral("remove example.com"),
                                   QStringLiteral("chip example.org"),
                                   QStringLiteral("remove example.org")};
        // Only the first twelve are compared, so the footer's controls can change without touching
        // this list.
        QCOMPARE(visited.mid(0, expected.size()), expected);
        // Then the footer's controls, and round to the start.
        QVERIFY(visited.size() > expected.size());
        QCOMPARE(QApplication::focusWidget(), view->header()->masterSwitch());
    }

    // Delete on a tile in the middle hands the focus to the tile taking its place; on the last
    // tile, to the one before.
    void removalKeepsTheFocusInTheList()
    {
        Shell shell(iniPath());
        AppSettings &settings = shell.app.settings();
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // No desktop entry exists for these ids; each gets a tile all the same.
        const QStringList ids{QStringLiteral("a.one"), QStringLiteral("a.two"),
                              QStringLiteral("a.three")};
        settings.setAppBundleIds(ids);
        QCoreApplication::processEvents();
        auto *apps = qobject_cast<ContentView *>(window.content())->apps();

        apps->tile(ids[1])->setFocus(Qt::TabFocusReason);
        press(&window, Qt::Key_Delete);
        QCOMPARE(settings.appBundleIds(), (QStringList{ids[0], ids[2]}));
        QCOMPARE(QApplication::focusWidget(), apps->tile(ids[2]));
        // The list is now a.one, a.three with the focus on the last tile. No tile follows to take
        // its place, so the focus steps back to a.one.
        press(&window, Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), apps->tile(ids[0]));
    }

    // Tiles below the grid's fold are built as Tab comes to them, and Shift+Tab from below
    // enters the grid at its last tile.
    void tabReachesTilesOutOfView()
    {
        Shell shell(iniPath());
        AppSettings &settings = shell.app.settings();
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList ids;
        for (int i = 0; i < 60; ++i)
            ids.append(QStringLiteral("org.example.App%1").arg(i));
        settings.setAppBundleIds(ids);
        QCoreApplication::processEvents();
        auto *view = qobject_cast<ContentView *>(window.content());
        // tile() gives null for a tile that is not built yet. Were the last one there already, the
        // rest would not show that Tab builds tiles.
        QVERIFY(!view->apps()->tile(ids.last()));

        view->websites()->entryField()->setFocus(Qt::TabFocusReason);
        // Qt reports Shift+Tab as Key_Backtab with Shift held. A tile's remove button follows the
        // tile in tab order, so going backwards meets the one of App59 first.
        press(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(describe(QApplication::focusWidget()), QStringLiteral("remove ") + ids.last());

        view->apps()->addButton()->setFocus(Qt::TabFocusReason);
        // Two presses for each id: the first lands on the tile, the second on its remove button.
        // After 120 presses the focus is on the remove button of App59, and one more Tab leaves
        // the grid.
        for (const QString &id : ids) {
            press(&window, Qt::Key_Tab);
            QCOMPARE(describe(QApplication::focusWidget()), QStringLiteral("tile ") + id);
            press(&window, Qt::Key_Tab);
        }
        press(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view->websites()->entryField());
    }

    // A sheet keeps Tab among its own controls and goes on Escape.
    void sheetHoldsTheFocusAndEscapeClosesIt()
    {
        Shell shell(iniPath());
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *view = qobject_cast<ContentView *>(window.content());
        QVERIFY(tabTo(&window, view->footer()->guideButton()));
        press(&window, Qt::Key_Return);
        QVERIFY(view->isShowingGrayscaleGuide());
        SheetOverlay *sheet = view->grayscaleGuide();
        // Pressing on past the sheet's last control has to wrap inside it. A lost focus fails as
        // well, and is reported as "nothing".
        for (int presses = 0; presses < 6; ++presses) {
            press(&window, Qt::Key_Tab);
            QVERIFY2(sheet->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        }
        press(&window, Qt::Key_Escape);
        QVERIFY(!view->isShowingGrayscaleGuide());
    }

    // Closing the window in the middle of the flow, or with a site half typed, leaves nothing
    // of it for the next showing.
    void closingForgetsWhatWasOnScreen()
    {
        Shell shell(iniPath());
        AppSettings &settings = shell.app.settings();
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *view = qobject_cast<ContentView *>(window.content());
        view->websites()->entryField()->setFocus(Qt::TabFocusReason);
        type(&window, QStringLiteral("half.typ"));
        // The text was never confirmed with Return, so it exists only in the field when the
        // shortcut closes the window.
        press(&window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(window.isHidden());
        // Lets work posted by the close finish before the window is opened again.
        QCoreApplication::processEvents();
        shell.windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The window object is the same one, only hidden and shown again, but its content may have
        // been replaced, so the view is looked up anew.
        view = qobject_cast<ContentView *>(window.content());
        QCOMPARE(view->websites()->entryField()->text(), QString());

        // Clearing the flag while the window is open puts the flow in place of the main view. Two
        // steps forward then leave it at step 2, so a return to step 0 can be told from having
        // stayed there.
        settings.setHasCompletedOnboarding(false);
        QCoreApplication::processEvents();
        auto *flow = qobject_cast<OnboardingView *>(window.content());
        flow->goForward();
        flow->goForward();
        // Escape leaves the flow as the window's close does.
        press(&window, Qt::Key_Escape);
        QTRY_VERIFY(window.isHidden());
        QCoreApplication::processEvents();
        shell.windows.openWindow(QString::fromLatin1(MainWindow::identifier));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        flow = qobject_cast<OnboardingView *>(window.content());
        QCOMPARE(flow->step(), 0);
        // Steps count from 0 and the counter from 1 in two digits, so step 0 reads "01".
        QCOMPARE(flow->counterPosition()->text(), QStringLiteral("01"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output is included after it.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
