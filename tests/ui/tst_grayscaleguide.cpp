// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppSettings.h"
#include "support/MainFixture.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowButton.h"
#include "ui/design/StyledText.h"
#include "ui/guides/FilterCheckView.h"
#include "ui/guides/GrayscaleGuideBody.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/guides/GrayscaleStepCard.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives the grayscale guide against fakes: what its settings button opens, what it reports about
// the filter search, the short trial of the filter and the sheet around it. The tests that need a
// workspace or filter build a MainFixture first, then a body or sheet on its workspace and
// controller, act on the widget, and read the result from what the fakes recorded. Variables that
// name the desktop or session are set just before the body is built and cleared straight after, so
// the body has to settle its choice during construction and no row affects the next.
Q_DECLARE_METATYPE(QList<DisplayFilterCandidate>)

class TestGrayscaleGuide : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openButtonOpensTheDesktopsOwnSettings_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QList<QUrl>>("links");
        const QString gnomePanel = QStringLiteral("gnome-universal-access-panel");
        const QString gnomeLocation =
            QStringLiteral("/usr/share/applications/gnome-universal-access-panel.desktop");
        const QString kdePanel = QStringLiteral("kcm_access");
        const QString kdeLocation = QStringLiteral("/usr/share/applications/kcm_access.desktop");
        // Most rows install both panels, so that the desktop's name has to decide which one opens.
        // XFCE shows it: both panels are there and still nothing is offered.
        const QStringList both{gnomePanel, kdePanel};
        const QStringList nothing;
        const QList<QUrl> noLinks;

        QTest::newRow("GNOME") << "GNOME" << both << QStringList{gnomeLocation} << noLinks;
        // XDG_CURRENT_DESKTOP may hold several names separated by colons, so one matching entry
        // has to be enough.
        QTest::newRow("Ubuntu's GNOME")
            << "ubuntu:GNOME" << both << QStringList{gnomeLocation} << noLinks;
        QTest::newRow("lower case") << "gnome" << both << QStringList{gnomeLocation} << noLinks;
        // The right desktop alone does not suffice: with its panel not installed, the button must
        // stay hidden rather than open nothing.
        QTest::newRow("GNOME without its settings") << "GNOME" << nothing << nothing << noLinks;
        QTest::newRow("Plasma") << "KDE" << both << QStringList{kdeLocation} << noLinks;
        QTest::newRow("Plasma without its settings") << "KDE" << nothing << nothing << noLinks;
        // Here the settings are reached through a link instead of a desktop file, so the button is
        // offered although nothing is installed.
        QTest::newRow("elementary") << "Pantheon" << nothing << nothing
                                    << QList<QUrl>{QUrl(QStringLiteral("settings://display"))};
        QTest::newRow("a desktop without a filter of its own")
            << "XFCE" << both << nothing << noLinks;
        QTest::newRow("no desktop named") << "" << both << nothing << noLinks;
    }

    void openButtonOpensTheDesktopsOwnSettings()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, opened);
        QFETCH(QList<QUrl>, links);
        MainFixture main;
        FakeWorkspace &workspace = main.workspace;
        for (const QString &id : installed)
            workspace.install(id);
        // The panels above are installed before this point because the body decides while it is
        // built whether there is a button to show. The click further down happens with the
        // variable already cleared.
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        GrayscaleGuideBody body(false, workspace, main.controller);
        qunsetenv("XDG_CURRENT_DESKTOP");
        const bool offered = !opened.isEmpty() || !links.isEmpty();
        // Where there is nothing to open, there is no button to press.
        QCOMPARE(body.openSettingsButton()->isVisibleTo(&body), offered);
        if (offered)
            QTest::mouseClick(body.openSettingsButton(), Qt::LeftButton);
        // Both lists are compared in full, so a row that opens a panel also proves that no link
        // was opened, and a row without an offer proves that neither happened.
        QCOMPARE(workspace.opened, opened);
        QCOMPARE(workspace.openedLinks, links);
    }

    void filterCheck_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QList<DisplayFilterCandidate>>("candidates");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reasons");
        QTest::addColumn<QStringList>("steps");
        using Kind = DisplayFilterKind;
        using Why = FilterUnavailability;
        // A filter whose desktop is not running here. Such candidates are passed over in silence:
        // no expected reason in the rows below mentions one.
        const auto notRunning = [](Kind kind) {
            return DisplayFilterCandidate{kind, Why::notRunning, QStringLiteral("not running")};
        };
        // Having no reason for being unavailable is what marks the candidate in use. In the rows
        // that have one, it comes last, after those passed over.
        const auto chosen = [](Kind kind) {
            return DisplayFilterCandidate{kind, std::nullopt, QString()};
        };
        const QList<DisplayFilterCandidate> beforeKWin{notRunning(Kind::gnomeColorEffects),
                                                       notRunning(Kind::elementaryMonochrome)};
        // Four candidates: the two of beforeKWin, then KWin and Hyprland, so only the X server's
        // filter is left to add.
        const QList<DisplayFilterCandidate> beforeX =
            beforeKWin + QList{notRunning(Kind::kwinColorBlindnessCorrection),
                               notRunning(Kind::hyprlandScreenShader)};
        const QString none = QStringLiteral("No grayscale filter found on this desktop.");
        const QString again = QStringLiteral("Open Hushtone again");

        QTest::newRow("GNOME") << true << QList{chosen(Kind::gnomeColorEffects)} << "wayland"
                               << "Found here: GNOME's colour effects — ready." << QString()
                               << QStringList();
        QTest::newRow("elementary")
            << true
            << QList{notRunning(Kind::gnomeColorEffects), chosen(Kind::elementaryMonochrome)}
            << "wayland"
            << "Found here: elementary's monochrome filter — ready." << QString() << QStringList();
        QTest::newRow("Plasma 6.6")
            << true << beforeKWin + QList{chosen(Kind::kwinColorBlindnessCorrection)} << "wayland"
            << "Found here: KWin's colour-blindness correction — ready." << QString()
            << QStringList();
        QTest::newRow("Hyprland") << true
                                  << beforeKWin +
                                         QList{notRunning(Kind::kwinColorBlindnessCorrection),
                                               chosen(Kind::hyprlandScreenShader)}
                                  << "wayland"
                                  << "Found here: Hyprland's screen shader — ready." << QString()
                                  << QStringList();
        QTest::newRow("plain X11")
            << true << beforeX + QList{chosen(Kind::xServerColorMatrix)} << "x11"
            << "Found here: the X server's colour matrix — ready." << QString() << QStringList();
        // With no candidate to name the filter, the status falls back to a general wording but
        // still says ready.
        QTest::newRow("a filter given without a search")
            << true << QList<DisplayFilterCandidate>() << "x11"
            << "Found here: the desktop's grayscale filter — ready." << QString() << QStringList();

        // Two candidates here failed for a reason other than not running, yet only KWin's is told.
        // The X server's missing colour matrix is no use to mention in a Wayland session, where
        // the user could not act on it.
        QTest::newRow("Plasma 5.27 on Wayland")
            << false
            << beforeKWin + QList{DisplayFilterCandidate{Kind::kwinColorBlindnessCorrection,
                                                         Why::tooOld, QStringLiteral("KWin 5.27")},
                                  notRunning(Kind::hyprlandScreenShader),
                                  DisplayFilterCandidate{Kind::xServerColorMatrix,
                                                         Why::noColorMatrix, QString()}}
            << "wayland" << none
            << "KWin's colour-blindness correction is missing: Plasma older than 6.6 has no "
               "grayscale filter."
            << QStringList{"Update to Plasma 6.6 or newer", again};
        QTest::newRow("Plasma without OpenGL")
            << false
            << beforeKWin + QList{DisplayFilterCandidate{Kind::kwinColorBlindnessCorrection,
                                                         Why::needsOpenGL, QString()}}
            << "x11" << none
            << "KWin's colour-blindness correction can't run: KWin draws without OpenGL here."
            << QStringList{"Use a graphics driver with OpenGL", again};
        // Holds the same candidates as the next row; only the session differs. On x11 the driver
        // is named as the cause and a better driver is the first step, while on wayland the
        // compositor is named and the first step is to log in to another desktop.
        QTest::newRow("X11 driver without a colour matrix")
            << false
            << beforeX + QList{DisplayFilterCandidate{Kind::xServerColorMatrix, Why::noColorMatrix,
                                                      QString()}}
            << "x11" << none
            << "the X server's colour matrix is missing: the graphics driver offers none."
            << QStringList{"Use a driver with a colour matrix", again};
        QTest::newRow("Wayland compositor without a filter")
            << false
            << beforeX + QList{DisplayFilterCandidate{Kind::xServerColorMatrix, Why::noColorMatrix,
                                                      QString()}}
            << "wayland" << none << "This Wayland compositor has no filter Hushtone can switch."
            << QStringList{"Log in to GNOME, Plasma or Hyprland", again};
        // The only row in which the first candidate is the one to explain; the four after it are
        // just not running and add nothing to the text.
        QTest::newRow("GNOME without its schemas")
            << false
            << QList{DisplayFilterCandidate{Kind::gnomeColorEffects, Why::notInstalled, QString()},
                     notRunning(Kind::elementaryMonochrome),
                     notRunning(Kind::kwinColorBlindnessCorrection),
                     notRunning(Kind::hyprlandScreenShader), notRunning(Kind::xServerColorMatrix)}
            << "wayland" << none
            << "GNOME's colour effects is missing: its settings are not installed."
            << QStringList{"Install gsettings-desktop-schemas", again};
    }

    // The guide names the filter found here, or why each one that could serve is missing, and
    // the steps only where the user has something to do.
    void filterCheck()
    {
        QFETCH(bool, available);
        QFETCH(QList<DisplayFilterCandidate>, candidates);
        QFETCH(QString, session);
        QFETCH(QString, status);
        QFETCH(QString, reasons);
        QFETCH(QStringList, steps);
        // The fixture gets its filter from this function. When the row says none is available, the
        // backend stays empty while the candidates are still handed over, since the reasons are
        // made from them. The captured row values are declared earlier than the fixture and so
        // outlive it.
        MainFixture main([&] {
            DisplayFilterChoice choice;
            if (available)
                choice.backend =
                    std::make_unique<FakeDisplayFilter>(std::make_shared<FakeDisplayFilterState>());
            choice.candidates = candidates;
            return choice;
        });
        qputenv("XDG_SESSION_TYPE", session.toUtf8());
        GrayscaleGuideBody body(false, main.workspace, main.controller);
        qunsetenv("XDG_SESSION_TYPE");
        const FilterCheckView *check = body.filterCheck();
        QCOMPARE(check->status()->text(), status);
        // Without a filter the button does not exist at all, so the pointer is tested rather than
        // its visibility.
        QCOMPARE(check->tryButton() != nullptr, available);
        // A body with nothing to explain may have no reasons label; that counts the same as an
        // empty text.
        QCOMPARE(check->reasons() ? check->reasons()->text() : QString(), reasons);
        QStringList shown;
        // With no card, shown stays empty, which is what the rows without steps expect.
        if (const GrayscaleStepCard *card = body.stepCard())
            for (const GrayscaleStepCard::Step &step : card->steps())
                shown << step.number + u' ' + step.title;
        QStringList expected;
        // Numbers are padded to two digits: i = 0 with "Open Hushtone again" gives "01 Open
        // Hushtone again".
        for (int i = 0; i < steps.size(); ++i)
            expected << QStringLiteral("%1 ").arg(i + 1, 2, 10, QLatin1Char('0')) + steps[i];
        QCOMPARE(shown, expected);
    }

    // "Try it" grays the screen through the controller and gives the colour back after two
    // seconds; the button waits meanwhile.
    void tryItGraysForTwoSeconds()
    {
        MainFixture main;
        main.settings.setHasCompletedOnboarding(false);
        // Runs whatever the settings change has queued before the trial begins, as the filter's
        // calls are compared as a complete list at the end.
        QCoreApplication::processEvents();
        GrayscaleGuideBody body(false, main.workspace, main.controller);
        FadowButton *tryIt = body.filterCheck()->tryButton();
        QVERIFY(tryIt);
        QTest::mouseClick(tryIt, Qt::LeftButton);
        // Checked right after the click without waiting, so the filter has to go on within the
        // click itself.
        QVERIFY(main.filterState->enabled);
        QVERIFY(!tryIt->isEnabled());
        QVERIFY(body.filterCheck()->note()->isVisibleTo(&body));
        // Four seconds is a ceiling for a trial of two and leaves room for a slow machine; the
        // loop goes on as soon as the filter is off.
        QTRY_VERIFY_WITH_TIMEOUT(!main.filterState->enabled, 4000);
        QVERIFY(tryIt->isEnabled());
        QVERIFY(!body.filterCheck()->note()->isVisibleTo(&body));
        // Each write is followed by a read, which tells whether it took effect. The exact list
        // also shows that the trial switches on once and off once.
        QCOMPARE(main.filterState->calls, (QStringList{"set on", "get", "set off", "get"}));
    }

    void tryItSaysWhenTheFilterDidNotTurnOn()
    {
        MainFixture main;
        // The filter stays off in spite of the write, so the click has to end in the message
        // below. Nothing waits here: note and button are checked at once, and the button must be
        // ready for another try.
        main.filterState->ignoresWrites = true;
        GrayscaleGuideBody body(false, main.workspace, main.controller);
        QTest::mouseClick(body.filterCheck()->tryButton(), Qt::LeftButton);
        QCOMPARE(body.filterCheck()->note()->text(),
                 QStringLiteral("The filter didn't turn on. Help says what to check."));
        QVERIFY(body.filterCheck()->tryButton()->isEnabled());
    }

    void stepCardStaysBlack()
    {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            GrayscaleStepCard card({QStringLiteral("Update to Plasma 6.6 or newer"),
                                    QStringLiteral("Open Hushtone again")});
            overrideColorScheme(&card, scheme);
            card.resize(card.sizeHint());
            QImage image(card.size(), QImage::Format_ARGB32);
            // White shows through wherever the card paints nothing, so a black pixel proves that
            // the card drew it.
            image.fill(Qt::white);
            // DrawChildren alone leaves out DrawWindowBackground, so the window's own background
            // cannot supply the black that is looked for.
            card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The two samples lie close to opposite corners, bottom left here and top right next,
            // to show that the black spans the card.
            QCOMPARE(image.pixelColor(8, card.height() - 8), QColor(Qt::black));
            QCOMPARE(image.pixelColor(card.width() - 6, 6), QColor(Qt::black));
        }
    }

    void compactTitleOnly()
    {
        MainFixture main;
        GrayscaleGuideBody compact(true, main.workspace, main.controller);
        GrayscaleGuideBody full(false, main.workspace, main.controller);
        QCOMPARE(compact.title()->font().pixelSize(), 28);
        // Letter spacing is kept in 1/64 pixel steps.
        QVERIFY(std::abs(compact.title()->font().letterSpacing() + 0.9) < 1.0 / 64);
        QCOMPARE(full.title()->font().pixelSize(), 36);
        // Tight spacing is negative, so adding 1.1 gives the distance from it. In steps of 1/64,
        // -1.1 becomes -70/64 = -1.09375, which is 0.00625 away and within the 0.015625 allowed.
        QVERIFY(std::abs(full.title()->font().letterSpacing() + 1.1) < 1.0 / 64);
        QVERIFY(compact.title()->font().bold() && full.title()->font().bold());
        QCOMPARE(compact.title()->text(), QStringLiteral("The filter\nHushtone will apply."));
        // From here on the two bodies must agree: compact changes the title and leaves the
        // explanation and the filter status as they are.
        QCOMPARE(compact.explanation()->font(), full.explanation()->font());
        QCOMPARE(compact.explanation()->text(), full.explanation()->text());
        QCOMPARE(compact.filterCheck()->status()->text(), full.filterCheck()->status()->text());
    }

    void gotItClosesAndChangesNothing()
    {
        MainFixture main;
        QSignalSpy willChange(&main.settings, &AppSettings::willChange);
        // Returns an empty array when the file cannot be opened, so settings written for the first
        // time during the test would show up as a difference too.
        const auto stored = [&main] {
            QFile file(main.dir.filePath("settings.ini"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = stored();
        FakeWorkspace &workspace = main.workspace;
        int closes = 0;
        GrayscaleGuideSheet sheet(workspace, main.controller, [&closes] { ++closes; });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(sheet.gotItButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
        // The spy catches a change made in memory and the file comparison below one that was
        // written, so the button can do nothing beyond calling the close function.
        QCOMPARE(willChange.count(), 0);
        QVERIFY(workspace.openedLinks.isEmpty());
        QCOMPARE(stored(), before);
    }

    // The sheet is presented as tall as its content at the width it gets, never narrower
    // than 460 nor lower than 480 unless its content is; the narrowest width wraps the
    // explanation the most.
    void sheetIsNeverSmallerThanItsContent()
    {
        MainFixture main;
        GrayscaleGuideSheet sheet(main.workspace, main.controller, [] {});
        QCOMPARE(sheet.minimumWidth(), 460);
        QVERIFY(sheet.minimumHeight() <= 480);
        QVERIFY(sheet.hasHeightForWidth());
        // The height is what the content needs at 460 wide, but at least 480: content of 430 still
        // gives 480, content of 520 gives 520.
        sheet.resize(460, std::max(480, sheet.heightForWidth(460)));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // At its smallest, "Got it" is still whole inside the sheet's padding.
        const QRect button = sheet.gotItButton()->geometry();
        // In a sheet 480 high, the button's last row of pixels may lie at 448 at most. A failure
        // prints both numbers.
        QVERIFY2(button.bottom() <= sheet.height() - 32,
                 qPrintable(QStringLiteral("%1 > %2").arg(button.bottom()).arg(sheet.height())));
    }
};

QTEST_MAIN(TestGrayscaleGuide)
#include "tst_grayscaleguide.moc"
