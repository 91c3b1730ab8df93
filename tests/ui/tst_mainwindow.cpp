// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/ReaderStatus.h"
#include "support/MainFixture.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowButton.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/StyledText.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/main/AppChooserDialog.h"
#include "ui/main/AppsSection.h"
#include "ui/main/AppTileView.h"
#include "ui/main/BrowserAccessChip.h"
#include "ui/main/ContentView.h"
#include "ui/main/EmptyNote.h"
#include "ui/main/ErrorBanner.h"
#include "ui/main/FooterView.h"
#include "ui/main/HeaderView.h"
#include "ui/main/LazyGridScrollArea.h"
#include "ui/main/ModeRow.h"
#include "ui/main/OutsideClickResignsFocus.h"
#include "ui/main/SheetOverlay.h"
#include "ui/main/WebsiteChipView.h"
#include "ui/main/WebsitesSection.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Drives the main window content with simulated clicks, keys and settings changes, then checks
// what the widgets show and what the settings hold, in some tests down to the raw ini keys. Most
// tests build a MainFixture, seed its settings or its fake workspace, reader and filter, and only
// then build a Shown, so that the view starts from the seeded state. The fixture is declared
// first, which means the view built on its context is destroyed before it. Results due within the
// triggering call are compared directly; those that arrive through layout, animation or later
// events are polled with the QTRY macros. The metatype declaration lets FrontmostFollowing travel
// as a test data column.
Q_DECLARE_METATYPE(FrontmostFollowing)

namespace {

// This one id is the key in the fake workspace, in the watcher's access map and in
// browserForBundleId, so the browser tests work only while all three agree on it.
const QString chromium = QStringLiteral("chromium");

// Puts a widget into its hovered state without moving a real pointer. sendEvent delivers at once,
// so the caller may check or click what hovering reveals on the very next line.
void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

// Reads a key through a second QSettings on the fixture's ini file. QSettings objects in one
// process share their values for the same file, so a fresh write is seen without a sync. This pins
// the raw key and value format; a key that was never written gives an empty string.
QString stored(MainFixture &f, const char *key)
{
    return QSettings(f.dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
        .value(QString::fromUtf8(key))
        .toString();
}

// A content view shown at its minimum size, as a window of its own.
struct Shown {
    // A failing QVERIFY in here would leave only this constructor and not the test, so the outcome
    // goes into ok, which the test checks before it touches the view.
    explicit Shown(MainFixture &f) : view(f.context)
    {
        view.resize(ContentView::minimumContentWidth, ContentView::minimumContentHeight);
        view.show();
        view.activateWindow();
        // Geometry checks need an exposed window, and the keyboard focus checks need an active
        // one. If the window is never exposed, the second wait is skipped.
        ok = QTest::qWaitForWindowExposed(&view) && QTest::qWaitForWindowActive(&view);
    }
    ContentView view;
    bool ok = false;
};

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase first, and feeds each test
// the rows of the slot with the same name plus "_data". Tests share only m_data, the folder with
// the desktop entries, which has to live as long as this object; everything else is built anew in
// each test, so none depends on what another left behind.
class TestMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private Q_SLOTS:
    // Gives the tests a fixed set of installed applications: three desktop entries in a temporary
    // data folder. The environment has to be set before a test looks applications up.
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        // Names a folder that is never created, which keeps the machine's own applications out of
        // the results. Leaving the variable unset or empty would bring the standard system folders
        // back.
        qputenv("XDG_DATA_DIRS", m_data.filePath(QStringLiteral("none")).toUtf8());
        for (const char *id :
             {"org.gnome.TextEditor", "org.gnome.Calculator", "com.apple.shortcuts"}) {
            const QString path = m_data.filePath(
                QStringLiteral("applications/%1.desktop").arg(QString::fromUtf8(id)));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The id doubles as the shown name. The data is flushed when the QFile goes out of
            // scope at the end of each round.
            file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + id + "\n");
        }
    }

    // "accepted" means that the text gives a usable host, not that the list grows: "Reddit.com" is
    // accepted, yet the expected list stays at the single reddit.com.
    void typedSiteIsAdded_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("expected");
        const QStringList one{QStringLiteral("reddit.com")};
        QTest::newRow("messy entry")
            << one << QStringLiteral("  HTTPS://Www.YouTube.COM:8080/watch?v=1 ") << true
            << (one + QStringList{QStringLiteral("youtube.com")});
        QTest::newRow("already listed") << one << QStringLiteral("Reddit.com") << true << one;
        QTest::newRow("no dot") << one << QStringLiteral("localhost") << false << one;
        QTest::newRow("empty") << one << QString() << false << one;
    }

    // Runs each row twice, once with Return and once with the button, on a fresh fixture each
    // time, so that both routes have to end in the same list.
    void typedSiteIsAdded()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QStringList, expected);
        for (bool viaButton : {false, true}) {
            MainFixture f;
            f.settings.setWebsiteHosts(listed);
            Shown shown(f);
            QVERIFY(shown.ok);
            WebsitesSection *sites = shown.view.websites();
            QLineEdit *field = sites->entryField();
            field->setFocus();
            QTest::keyClicks(field, typed);
            // The button's enabled state already shows the verdict while typing. In the refused
            // rows the click below therefore lands on a disabled button and must change nothing.
            QCOMPARE(sites->addButton()->isEnabled(), accepted);
            if (viaButton)
                QTest::mouseClick(sites->addButton(), Qt::LeftButton);
            else
                QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(f.settings.websiteHosts(), expected);
            // A refused entry stays in the field for correction, while an accepted one is cleared
            // even if it was a duplicate.
            QCOMPARE(field->text(), accepted ? QString() : typed);
            // Return leaves the focus in the field for the next site; a click on the button
            // ends editing like any click outside the field.
            QCOMPARE(field->hasFocus(), !viaButton);
            QCOMPARE(sites->header()->count(), std::optional<int>(int(expected.size())));
        }
    }

    // Removes one entry through a chip and one through a tile, and expects the remaining ids and
    // hosts to keep their order.
    void removingFromChipOrTileAssignsTheRest()
    {
        MainFixture f;
        f.settings.setWebsiteHosts(
            {QStringLiteral("a.com"), QStringLiteral("b.com"), QStringLiteral("c.com")});
        f.settings.setAppBundleIds({QStringLiteral("one"), QStringLiteral("two")});
        Shown shown(f);
        QVERIFY(shown.ok);

        WebsiteChipView *chip = shown.view.websites()->chip(QStringLiteral("b.com"));
        QVERIFY(chip);
        QCOMPARE(chip->removeButton()->toolTip(), QStringLiteral("Remove b.com"));
        // Hidden until hovered, and a hidden cross is not there for clicks.
        const QPoint cross = chip->removeButton()->geometry().center();
        // childAt skips hidden children, so it tells whether a click at this point would reach the
        // cross.
        QVERIFY(chip->childAt(cross) != chip->removeButton());
        hover(chip);
        QCOMPARE(chip->childAt(cross), chip->removeButton());
        QTest::mouseClick(chip->removeButton(), Qt::LeftButton);
        QCOMPARE(f.settings.websiteHosts(),
                 (QStringList{QStringLiteral("a.com"), QStringLiteral("c.com")}));
        // The settings change within the click, but the chip widget may go later, so its
        // disappearance is polled.
        QTRY_VERIFY(!shown.view.websites()->chip(QStringLiteral("b.com")));

        AppTileView *tile = shown.view.apps()->tile(QStringLiteral("one"));
        QVERIFY(tile);
        hover(tile);
        QTest::mouseClick(tile->removeButton(), Qt::LeftButton);
        QCOMPARE(f.settings.appBundleIds(), QStringList{QStringLiteral("two")});
        // Checks only that something was stored under this key, which leaves the encoding of the
        // list open.
        QCOMPARE(stored(f, "appBundleIdsData").isEmpty(), false);
    }

    // Picks three applications in the chooser, of which only one may reach the list.
    void chooserAddsOnlyNewApps()
    {
        MainFixture f;
        f.settings.setAppBundleIds({QStringLiteral("org.gnome.Calculator")});
        Shown shown(f);
        QVERIFY(shown.ok);
        QVERIFY(shown.view.apps()->showsGrid());
        // Has to be queued before the click that follows: the modal dialog runs its own event loop
        // inside that click, so nothing after it executes until the dialog is closed. The timer
        // fires within that loop and works the dialog from there.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<AppChooserDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->toggle(QStringLiteral("com.apple.shortcuts"));
            dialog->toggle(QStringLiteral("org.gnome.TextEditor"));
            dialog->toggle(QStringLiteral("org.gnome.Calculator"));
            QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        });
        QTest::mouseClick(shown.view.apps()->addButton(), Qt::LeftButton);
        // Calculator was listed already and must not appear twice, and com.apple.shortcuts is left
        // out although it has a desktop entry. Only TextEditor is added, after the existing id.
        QCOMPARE(f.settings.appBundleIds(), (QStringList{QStringLiteral("org.gnome.Calculator"),
                                                         QStringLiteral("org.gnome.TextEditor")}));
        QCOMPARE(shown.view.apps()->header()->count(), std::optional<int>(2));
    }

    // Follows the banner through a failed switch and back. The mode row's position is noted
    // beforehand, so the test can tell that the banner pushes it down by exactly its own height
    // and that the row returns afterwards.
    void bannerFollowsFailedSwitch()
    {
        MainFixture f;
        Shown shown(f);
        QVERIFY(shown.ok);
        QVERIFY(!shown.view.banner()->isVisible());
        const int modeTop = shown.view.modeRow()->y();

        // The desktop ignores the switch that the other mode asks for.
        f.filterState->ignoresWrites = true;
        f.settings.setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shown.view.banner()->isVisible());
        QTRY_COMPARE(shown.view.modeRow()->y(), modeTop + shown.view.banner()->height());
        QVERIFY(shown.view.banner()->y() < shown.view.modeRow()->y());
        QVERIFY(shown.view.banner()->y() >= shown.view.header()->geometry().bottom());

        QTest::mouseClick(shown.view.banner()->helpButton(), Qt::LeftButton);
        QCOMPARE(f.openedWindows, QStringList{QStringLiteral("fadow-help")});

        // Once writes take effect again, another mode change makes the controller try anew, and
        // that success removes the banner.
        f.filterState->ignoresWrites = false;
        f.settings.setMode(FilterMode::filterOnlyIn);
        QTRY_VERIFY(!shown.view.banner()->isVisible());
        QTRY_COMPARE(shown.view.modeRow()->y(), modeTop);
    }

    // GNOME and X11 are "not running" in all rows and only KWin's reason varies, so a difference
    // in the banner's text can come only from that reason.
    void bannerSaysWhyNoFilterWasFound_data()
    {
        using Candidates = QList<DisplayFilterCandidate>;
        const DisplayFilterCandidate noGnome{DisplayFilterKind::gnomeColorEffects,
                                             FilterUnavailability::notRunning,
                                             QStringLiteral("GNOME Shell is not running")};
        const DisplayFilterCandidate noMatrix{DisplayFilterKind::xServerColorMatrix,
                                              FilterUnavailability::notRunning,
                                              QStringLiteral("not an X11 session")};
        const auto kwin = [](FilterUnavailability why) {
            return DisplayFilterCandidate{DisplayFilterKind::kwinColorBlindnessCorrection, why,
                                          QStringLiteral("KWin said so")};
        };
        QTest::addColumn<Candidates>("candidates");
        QTest::addColumn<QString>("why");
        QTest::newRow("KWin without OpenGL")
            << Candidates{noGnome, kwin(FilterUnavailability::needsOpenGL), noMatrix}
            << QStringLiteral("needs KWin to draw the screen with OpenGL");
        QTest::newRow("KWin before 6.6")
            << Candidates{noGnome, kwin(FilterUnavailability::tooOld), noMatrix}
            << QStringLiteral("KDE Plasma has one from version 6.6 on");
        // With no desktop to blame, no reason is given: the expected text runs straight from the
        // general sentence into "Open Help", which proves that nothing was put between them.
        QTest::newRow("no desktop with a filter")
            << Candidates{noGnome, kwin(FilterUnavailability::notRunning), noMatrix}
            << QStringLiteral("grayscale filter. Open Help");
    }
    // The banner says what stands in the way where the user can make sense of it.
    void bannerSaysWhyNoFilterWasFound()
    {
        QFETCH(QList<DisplayFilterCandidate>, candidates);
        QFETCH(QString, why);
        // Replaces the fixture's search for a filter with one that finds none and reports only the
        // rejected candidates, from which the banner has to draw its explanation.
        MainFixture f([candidates] {
            DisplayFilterChoice none;
            none.candidates = candidates;
            return none;
        });
        Shown shown(f);
        QVERIFY(shown.ok);
        // The missing filter shows only once a switch is attempted, and changing the mode asks for
        // one.
        f.settings.setMode(FilterMode::filterExceptIn);
        QTRY_VERIFY(shown.view.banner()->isVisible());
        const QString text = shown.view.banner()->message()->text();
        QVERIFY2(text.startsWith(QLatin1String("Hushtone couldn't switch the desktop's grayscale "
                                               "filter")),
                 qPrintable(text));
        QVERIFY2(text.contains(why), qPrintable(text));
    }

    // A set-up button is offered only where the user can still act inside the application, which
    // is the missing extension. After that only a new login helps, and on an unsupported desktop
    // nothing here does.
    void bannerSaysTheFrontmostApplicationCannotBeSeen_data()
    {
        QTest::addColumn<FrontmostFollowing>("following");
        QTest::addColumn<QString>("howToFix");
        QTest::addColumn<bool>("setUpOffered");
        QTest::newRow("GNOME without the extension")
            << FrontmostFollowing::needsShellExtension << QStringLiteral("GNOME Shell extension")
            << true;
        QTest::newRow("GNOME, extension added")
            << FrontmostFollowing::afterRelogin << QStringLiteral("log out and in once") << false;
        QTest::newRow("no way on this desktop")
            << FrontmostFollowing::unsupported << QStringLiteral("KDE Plasma") << false;
    }

    // Nothing would ever switch; the header alone would still say "active".
    void bannerSaysTheFrontmostApplicationCannotBeSeen()
    {
        QFETCH(FrontmostFollowing, following);
        QFETCH(QString, howToFix);
        QFETCH(bool, setUpOffered);
        MainFixture f;
        // Set before the view exists, so the banner has to be there from the start; that is why
        // its visibility is checked without polling. The later change goes through setFollowing,
        // which an open view has to notice.
        f.workspace.following = following;
        Shown shown(f);
        QVERIFY(shown.ok);
        ErrorBanner *banner = shown.view.banner();
        QVERIFY(banner->isVisible());
        const QString text = banner->message()->text();
        QVERIFY2(text.contains(QLatin1String("can't see which application is in front")),
                 qPrintable(text));
        QVERIFY2(text.contains(howToFix), qPrintable(text));
        QCOMPARE(banner->setUpButton()->isVisible(), setUpOffered);
        if (setUpOffered) {
            QTest::mouseClick(banner->setUpButton(), Qt::LeftButton);
            QCOMPARE(f.workspace.setUpRequests, 1);
        }

        f.workspace.setFollowing(FrontmostFollowing::following);
        QTRY_VERIFY(!banner->isVisible());
    }

    // Compares every text and color that depends on the mode before and after one click on the
    // switch. The tile and chip pointers are fetched once and used on both sides of it, so the
    // mode change has to update these widgets in place and not rebuild them.
    void modeSwitchChangesEveryText()
    {
        MainFixture f;
        f.settings.setAppBundleIds({QStringLiteral("org.gnome.Calculator")});
        f.settings.setWebsiteHosts({QStringLiteral("a.com")});
        Shown shown(f);
        QVERIFY(shown.ok);
        ModeRow *mode = shown.view.modeRow();
        // Expected colors are taken from the scheme the view really uses, so the test passes on a
        // light or a dark desktop.
        const ColorScheme scheme = colorSchemeOf(&shown.view);
        AppTileView *tile = shown.view.apps()->tile(QStringLiteral("org.gnome.Calculator"));
        WebsiteChipView *chip = shown.view.websites()->chip(QStringLiteral("a.com"));
        QVERIFY(tile && chip);

        QVERIFY(mode->modeSwitch()->isChecked());
        QCOMPARE(mode->title()->text(), QStringLiteral("Fadow only these apps."));
        QCOMPARE(mode->switchCaption()->resolvedColor(), paletteColor(PaletteRole::accent, scheme));
        QCOMPARE(shown.view.apps()->header()->titleText()->text(),
                 QStringLiteral("Marked for fadowing."));
        QCOMPARE(shown.view.websites()->header()->titleText()->text(),
                 QStringLiteral("Sites to fadow."));
        QVERIFY(tile->isFadowed());
        QVERIFY(chip->isFadowed());
        // The globe and the switch caption use the two colors in opposite ways: in this mode the
        // caption has the accent and the globe is muted, and after the switch it is the reverse.
        QCOMPARE(chip->globeColor(), paletteColor(PaletteRole::inkMuted, scheme));

        QTest::mouseClick(mode->modeSwitch(), Qt::LeftButton);
        QCOMPARE(f.settings.mode(), FilterMode::filterExceptIn);
        QCOMPARE(stored(f, "modeRaw"), QStringLiteral("filterExceptIn"));
        QVERIFY(!mode->modeSwitch()->isChecked());
        QCOMPARE(mode->title()->text(), QStringLiteral("Keep these apps alive."));
        QCOMPARE(mode->description()->text(),
                 QStringLiteral("Listed apps stay in color. Everything else fades to gray."));
        QCOMPARE(mode->switchCaption()->resolvedColor(),
                 paletteColor(PaletteRole::inkMuted, scheme));
        QCOMPARE(shown.view.apps()->header()->titleText()->text(),
                 QStringLiteral("Apps that stay alive."));
        QCOMPARE(shown.view.websites()->header()->titleText()->text(),
                 QStringLiteral("Sites that stay alive."));
        QVERIFY(!tile->isFadowed());
        QVERIFY(!chip->isFadowed());
        // The flags above flip at once, but the fade amount and the globe's color reach their
        // final values gradually and have to be polled.
        QTRY_COMPARE(tile->fadowAmount(), 0.0);
        QTRY_COMPARE(chip->globeColor(), paletteColor(PaletteRole::accent, scheme));

        // Emptying the list replaces the grid with a note, whose wording also has to follow the
        // mode now in force.
        f.settings.setAppBundleIds({});
        QTRY_VERIFY(!shown.view.apps()->showsGrid());
        QCOMPARE(shown.view.apps()->emptyNote()->text(),
                 QStringLiteral("No apps yet. Add the ones that should stay alive."));
    }

    // Starts switched off, so that one click shows both states of the header and the stored value
    // has to become "true".
    void masterSwitchFollowsAndSets()
    {
        MainFixture f;
        f.settings.setIsEnabled(false);
        Shown shown(f);
        QVERIFY(shown.ok);
        HeaderView *header = shown.view.header();
        QCOMPARE(header->statusText()->text(), QStringLiteral("Hushtone is off"));
        QCOMPARE(header->statusCaption()->text(), QStringLiteral("PAUSED"));
        QVERIFY(!header->masterSwitch()->isChecked());
        QTest::mouseClick(header->masterSwitch(), Qt::LeftButton);
        QVERIFY(f.settings.isEnabled());
        QCOMPARE(header->statusText()->text(), QStringLiteral("Hushtone is on"));
        QCOMPARE(header->statusCaption()->text(), QStringLiteral("ACTIVE"));
        QCOMPARE(stored(f, "isEnabled"), QStringLiteral("true"));
    }

    // Triggers the action directly, without opening the menu. The choice has to reach the
    // settings, the stored raw value, the button's caption and the action's own check mark.
    void visibilityMenuStoresTheRawValue()
    {
        MainFixture f;
        Shown shown(f);
        QVERIFY(shown.ok);
        FooterView *footer = shown.view.footer();
        QCOMPARE(footer->visibilityButton()->shownText(), QStringLiteral("SHOW: TASKBAR + TRAY"));
        QAction *menuBarOnly = nullptr;
        // Actions are told apart by their text, so renaming the entry leaves the pointer null and
        // the check below stops the test before it is used.
        for (QAction *action : footer->visibilityMenu()->actions()) {
            if (action->text() == QStringLiteral("Tray only"))
                menuBarOnly = action;
        }
        QVERIFY(menuBarOnly);
        menuBarOnly->trigger();
        QCOMPARE(f.settings.visibility(), AppVisibility::menuBarOnly);
        QCOMPARE(stored(f, "visibilityRaw"), QStringLiteral("menuBarOnly"));
        QCOMPARE(footer->visibilityButton()->shownText(), QStringLiteral("SHOW: TRAY ONLY"));
        QVERIFY(menuBarOnly->isChecked());
    }

    void footerVersionAndGuide()
    {
        MainFixture f;
        // Without a version from the workspace the label has to fall back to "V0.1". This is
        // cleared before the view is built, which then starts without one.
        f.workspace.version.reset();
        Shown shown(f);
        QVERIFY(shown.ok);
        QCOMPARE(shown.view.footer()->versionLabel()->text(), QStringLiteral("V0.1"));
        QTest::mouseClick(shown.view.footer()->guideButton(), Qt::LeftButton);
        QVERIFY(shown.view.isShowingGrayscaleGuide());
        auto *sheet = qobject_cast<GrayscaleGuideSheet *>(shown.view.grayscaleGuide()->sheet());
        QVERIFY(sheet);
        QTest::mouseClick(sheet->gotItButton(), Qt::LeftButton);
        QVERIFY(!shown.view.isShowingGrayscaleGuide());
        // Opening and closing the guide must leave the visibility choice at its default.
        QCOMPARE(f.settings.visibility(), AppVisibility::both);
    }

    // The sheet's content sits 32 inside each of its edges, at the width it is given.
    void guideSheetPadding()
    {
        MainFixture f;
        Shown shown(f);
        QVERIFY(shown.ok);
        shown.view.footer()->guideButton()->click();
        QWidget *sheet = shown.view.grayscaleGuide()->sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        const QRect content = sheet->childrenRect();
        // QRect::right() is left + width - 1, hence the extra 1 on the far sides. For a sheet 500
        // wide whose content starts at 32 and is 436 wide, right() is 467 and the padding 500 -
        // 467 - 1 = 32.
        const QMargins padding(content.left(), content.top(), sheet->width() - content.right() - 1,
                               sheet->height() - content.bottom() - 1);
        QCOMPARE(padding, QMargins(32, 32, 32, 32));
    }

    // Tries three clicks, in the field, on an empty part and on a control. Only the first may keep
    // the focus, and the half-typed text has to survive losing it.
    void clickOutsideTheFieldEndsEditing()
    {
        MainFixture f;
        Shown shown(f);
        QVERIFY(shown.ok);
        QLineEdit *field = shown.view.websites()->entryField();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("exa"));
        QTRY_VERIFY(field->hasFocus());

        // Inside the field: the caret moves, editing goes on.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
        QVERIFY(field->hasFocus());
        // After typing "exa" the caret stood at 3. A click 4 pixels from the left edge lands
        // before the first letter and moves it to 0, which proves that the field itself received
        // the click.
        QCOMPARE(field->cursorPosition(), 0);

        // An empty part of the window.
        QTest::mouseClick(&shown.view, Qt::LeftButton, {}, QPoint(460, 200));
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("exa"));

        // A control: editing ends and the control still gets the click.
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::mouseClick(shown.view.header()->masterSwitch(), Qt::LeftButton);
        QVERIFY(!field->hasFocus());
        // The master switch was on by default, so finding it off shows that the click that ended
        // the editing was also passed on.
        QVERIFY(!f.settings.isEnabled());
    }

    // The count of monitors has to follow the view's visibility: none for a bare fixture, one
    // while shown, none while hidden. The inner block destroys the view while it is still shown,
    // which must release the monitor too.
    void oneMonitorWhileShown()
    {
        MainFixture f;
        QCOMPARE(OutsideClickResignsFocus::activeMonitors(), 0);
        {
            Shown shown(f);
            QVERIFY(shown.ok);
            QCOMPARE(OutsideClickResignsFocus::activeMonitors(), 1);
            for (int i = 0; i < 3; ++i) {
                shown.view.hide();
                QCOMPARE(OutsideClickResignsFocus::activeMonitors(), 0);
                shown.view.show();
                // A second show() on a visible view must not register a second monitor, or the
                // next hide() would leave one behind.
                shown.view.show();
                QCOMPARE(OutsideClickResignsFocus::activeMonitors(), 1);
            }
        }
        QCOMPARE(OutsideClickResignsFocus::activeMonitors(), 0);
    }

    // With the view already open, a permission taken away elsewhere has to be noticed when the
    // application becomes active again.
    void showingRefreshesAccessAndResetsFocus()
    {
        MainFixture f;
        f.workspace.install(chromium);
        f.workspace.running.insert(chromium, {RunningApplication{chromium, 42}});
        Shown shown(f);
        QVERIFY(shown.ok);
        QTRY_COMPARE(f.watcher.access().value(chromium), Access::granted());
        // The number of calls so far is kept so that a later, higher number proves that the reader
        // was really asked again.
        const qsizetype checks = f.fakeReader->calls().size();

        f.fakeReader->setPermission(ReaderStatus::notPermitted);
        // Emits the application's own signal by hand to stand for the user coming back, since the
        // window never lost activation in this test.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(f.watcher.access().value(chromium), Access::denied());
        QVERIFY(f.fakeReader->calls().size() > checks);
        QCOMPARE(shown.view.websites()->browserChips().at(0)->form(),
                 BrowserAccessChip::Form::blocked);
    }

    // Walks a chip without a window through the access states. Its button has to be fetched again
    // after each change, because the status form has none and returns null.
    void chipShowsTheAccessForm()
    {
        MainFixture f;
        f.workspace.install(chromium);
        const Browser browser = *browserForBundleId(chromium);
        BrowserAccessChip chip(browser, f.watcher);
        QCOMPARE(chip.form(), BrowserAccessChip::Form::request);
        QCOMPARE(chip.button()->text(), QStringLiteral("Allow Chromium"));
        QVERIFY(chip.button()->toolTip().contains(QStringLiteral("Chromium's front tab")));

        f.watcher.setAccess(Access::granted(), browser);
        QCOMPARE(chip.form(), BrowserAccessChip::Form::status);
        QCOMPARE(chip.button(), nullptr);
        QCOMPARE(chip.statusText(), QStringLiteral("Chromium"));

        f.watcher.setAccess(Access::denied(), browser);
        QCOMPARE(chip.form(), BrowserAccessChip::Form::blocked);
        QCOMPARE(chip.button()->text(), QStringLiteral("Chromium blocked · Open Settings"));

        // Unavailable is not the same as denied: the chip goes back to its request form, from
        // which the user can ask again.
        f.watcher.setAccess(Access::unavailable(ReaderStatus{-1712}), browser);
        QCOMPARE(chip.form(), BrowserAccessChip::Form::request);
    }

    // "launches" counts attempts, so a failed launch counts as 1. expectedForm is stored as an
    // int, which spares the Form enum a metatype declaration.
    void chipRequestFlow_data()
    {
        QTest::addColumn<bool>("startBlocked");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("launchFails");
        QTest::addColumn<ReaderStatus>("answer");
        QTest::addColumn<int>("expectedForm");
        QTest::addColumn<int>("launches");
        QTest::newRow("launch then grant") << false << false << false << ReaderStatus::ok
                                           << int(BrowserAccessChip::Form::status) << 1;
        QTest::newRow("running, refused") << false << true << false << ReaderStatus::notPermitted
                                          << int(BrowserAccessChip::Form::blocked) << 0;
        // The question comes before the browser, whose window would cover it; a refusal
        // starts nothing.
        QTest::newRow("not running, refused")
            << false << false << false << ReaderStatus::notPermitted
            << int(BrowserAccessChip::Form::blocked) << 0;
        QTest::newRow("launch fails") << false << false << true << ReaderStatus::ok
                                      << int(BrowserAccessChip::Form::request) << 1;
        QTest::newRow("blocked asks again") << true << true << false << ReaderStatus::ok
                                            << int(BrowserAccessChip::Form::status) << 0;
    }

    // Clicks the chip once to ask and once more while it is asking, waits for the end, and then
    // compares the form and the number of launches with the row.
    void chipRequestFlow()
    {
        QFETCH(bool, startBlocked);
        QFETCH(bool, running);
        QFETCH(bool, launchFails);
        QFETCH(ReaderStatus, answer);
        QFETCH(int, expectedForm);
        QFETCH(int, launches);
        MainFixture f;
        f.workspace.install(chromium);
        if (running)
            f.workspace.running.insert(chromium, {RunningApplication{chromium, 42}});
        if (launchFails)
            f.workspace.launchError = QStringLiteral("no display");
        f.fakeReader->setPermission(answer);
        const Browser browser = *browserForBundleId(chromium);
        if (startBlocked)
            f.watcher.setAccess(Access::denied(), browser);
        BrowserAccessChip chip(browser, f.watcher);
        // The spy has to exist before the click, or an early requestFinished would be missed and
        // the wait below would run out.
        QSignalSpy finished(&chip, &BrowserAccessChip::requestFinished);

        FadowButton *button = chip.button();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(chip.isAsking());
        QVERIFY(!button->isEnabled());
        // This click meets a disabled button and must not start a second request; the single "
        // ask" call counted further down confirms it.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(finished.wait(5000));
        QVERIFY(!chip.isAsking());
        QCOMPARE(int(chip.form()), expectedForm);
        QCOMPARE(f.workspace.launched.size(), launches);
        // After a failed launch access is recorded as "process not running", and the button has to
        // be usable again for another try.
        if (launchFails) {
            QCOMPARE(f.watcher.access().value(chromium),
                     Access::unavailable(ReaderStatus::processNotRunning));
            QVERIFY(chip.button()->isEnabled());
        } else {
            QCOMPARE(f.fakeReader->calls().filter(QStringLiteral(" ask")).size(), 1);
            // The first call to the reader has to be the question itself, ahead of any other
            // access.
            QVERIFY(f.fakeReader->calls().constFirst().endsWith(QLatin1String(" ask")));
        }
    }

    // Uses 200 applications, far more than fit on the screen, to check that only part of the tiles
    // is built and that the grid alone absorbs extra window height.
    void appsGridTakesTheExtraHeightAndBuildsLazily()
    {
        MainFixture f;
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many.append(QStringLiteral("org.example.App%1").arg(i));
        f.settings.setAppBundleIds(many);
        f.settings.setWebsiteHosts({QStringLiteral("a.com")});
        Shown shown(f);
        QVERIFY(shown.ok);
        QCOMPARE(shown.view.minimumSize(), QSize(920, 860));
        LazyGridScrollArea *area = shown.view.apps()->gridArea();
        QTRY_VERIFY(!area->grid()->builtItems().isEmpty());
        QVERIFY(area->grid()->builtItems().size() < 200);
        QVERIFY(area->height() >= AppsSection::minimumAreaHeight);

        const int appsHeight = area->height();
        const int sitesHeight = shown.view.websites()->height();
        shown.view.resize(920, 1060);
        // The window grows from its minimum height of 860 to 1060, and all 200 pixels have to go
        // to the grid while the websites section keeps its height.
        QTRY_COMPARE(area->height(), appsHeight + 200);
        QCOMPARE(shown.view.websites()->height(), sitesHeight);
        QCOMPARE(shown.view.footer()->geometry().bottom(), shown.view.height() - 1);

        // The last tile comes into being only when its row is scrolled into view.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QTRY_VERIFY(shown.view.apps()->tile(many.last()));
    }

    // Adds 40 hosts one at a time and checks at each step that the grid never shrinks and that the
    // visible area equals the grid's height, up to the maximum. Beyond that only the scrolled
    // content grows.
    void chipAreaGrowsToThreeRowsThenScrolls()
    {
        MainFixture f;
        Shown shown(f);
        QVERIFY(shown.ok);
        WebsitesSection *sites = shown.view.websites();
        QVERIFY(!sites->chipArea()->isVisible());
        const int chipHeight = WebsiteChipView::chipSize().height();
        QStringList hosts;
        int previous = 0;
        for (int i = 0; i < 40; ++i) {
            hosts.append(QStringLiteral("site%1.example").arg(i));
            f.settings.setWebsiteHosts(hosts);
            QTRY_VERIFY(sites->chipArea()->isVisible());
            QTRY_VERIFY(sites->websiteGridHeight() >= chipHeight);
            QVERIFY(sites->websiteGridHeight() >= previous);
            previous = sites->websiteGridHeight();
            QCOMPARE(sites->chipArea()->height(),
                     std::min(sites->websiteGridHeight(), WebsitesSection::maximumChipAreaHeight));
        }
        QCOMPARE(sites->chipArea()->height(), WebsitesSection::maximumChipAreaHeight);
        QVERIFY(sites->websiteGridHeight() > WebsitesSection::maximumChipAreaHeight);
        // As many columns as fit at 150 or more.
        const int columns = (sites->chipArea()->viewport()->width() + 8) / (150 + 8);
        WebsiteChipView *first = sites->chip(hosts.first());
        QVERIFY(first->width() >= 150);
        // Counting from zero, the host at index "columns" is the first of the second row, one chip
        // height and a gap of 8 below the first.
        QCOMPARE(sites->chip(hosts.at(columns))->y(), first->y() + chipHeight + 8);
    }

    // No layout is involved, so the chip is given the narrowest grid width of 150 by hand. Both
    // the start and the ending of the host have to stay readable around the ellipsis, U+2026.
    void longHostIsCutInTheMiddle()
    {
        WebsiteChipView chip(QStringLiteral("a-very-long-subdomain.of-a-long-domain.example.org"));
        chip.resize(150, WebsiteChipView::chipSize().height());
        const QString shown = chip.shownHost();
        QVERIFY(shown.startsWith(QStringLiteral("a-")));
        QVERIFY(shown.endsWith(QStringLiteral(".org")));
        QVERIFY(shown.contains(QChar(0x2026)));
    }
};

// Provides main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
