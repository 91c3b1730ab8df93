// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuildConfig.h"
#include "support/ColorSchemeRows.h"
#include "support/FakeWorkspace.h"
#include "support/MainFixture.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/guides/OpenColorFilterSettings.h"
#include "ui/help/Diagnostics.h"
#include "ui/help/HelpView.h"
#include "ui/help/SupportMail.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>

// Checks the help page: the support mail link, what its buttons open or copy, the diagnostics
// report, the wording, the layout of the text column, and a picture of the whole page in each
// scheme. Link and button tests read the result from a fake workspace that records what was
// opened. The report tests need the whole MainFixture, because the text is put together from its
// context. Variables that name the desktop or session must be set before the view is built, and
// are cleared again so that later tests do not see them.
class TestHelpView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mailLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("link");
        QTest::newRow("plain") << QStringLiteral("support@hushtone.app")
                               << QStringLiteral(
                                      "mailto:support@hushtone.app?subject=Hushtone%20support");
        // Whatever the address holds stays in the address.
        QTest::newRow("query in the address")
            << QStringLiteral("help@example.org?cc=other@example.org")
            << QStringLiteral(
                   "mailto:help@example.org%3Fcc=other@example.org?subject=Hushtone%20support");
        // An empty link in this and the next two rows means that no link may be built at all. A
        // space inside the address rejects it outright, whereas the question mark in the row above
        // is only escaped to %3F, so that it cannot start a query of its own.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
        QTest::newRow("space inside") << QStringLiteral("a b@example.org") << QString();
    }

    void mailLink()
    {
        QFETCH(QString, address);
        QFETCH(QString, link);
        const auto built = supportMailLink(address);
        // Runs for every row and settles whether there should be a link; the text is compared only
        // where there is one.
        QCOMPARE(built.has_value(), !link.isEmpty());
        if (built)
            QCOMPARE(built->toString(QUrl::FullyEncoded), link);
    }

    void buttonsOpenTheirLinks()
    {
        FakeWorkspace workspace;
        workspace.install(QStringLiteral("kcm_access"));
        // Left in place until both buttons have been pressed, so it holds whether the view looks
        // at the desktop when built or when clicked.
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        HelpView view(workspace);
        QCOMPARE(view.mailButton()->text(),
                 QStringLiteral("Email ") + QString::fromUtf8(BuildConfig::supportAddress));
        QCOMPARE(view.mailButton()->style().variant(), FadowButtonStyle::Variant::fadow);
        QCOMPARE(view.openSettingsButton()->style().variant(), FadowButtonStyle::Variant::ghost);

        view.mailButton()->click();
        // QCOMPARE leaves the slot when it fails, so the element read next is known to exist.
        QCOMPARE(workspace.openedLinks.size(), 1);
        QCOMPARE(workspace.openedLinks[0].toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:") + QString::fromUtf8(BuildConfig::supportAddress) +
                     QStringLiteral("?subject=Hushtone%20support"));

        // As the guide's button does: the desktop's own panel, and no link.
        view.openSettingsButton()->click();
        QCOMPARE(workspace.opened,
                 QStringList{QStringLiteral("/usr/share/applications/kcm_access.desktop")});
        // Still the one link from the mail button: opening the settings added none.
        QCOMPARE(workspace.openedLinks.size(), 1);
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    // What "Copy diagnostics" puts on the clipboard: the facts a support request needs, read
    // from the running program, and nothing else.
    void diagnosticsTellWhatSupportNeeds()
    {
        // The choice carries a working backend and three candidates. The two with a reason become
        // "not used" lines in the report, and the one without a reason names the filter in use.
        MainFixture main([] {
            DisplayFilterChoice choice(
                std::make_unique<FakeDisplayFilter>(std::make_shared<FakeDisplayFilterState>()));
            choice.candidates = {
                {DisplayFilterKind::gnomeColorEffects, FilterUnavailability::notRunning,
                 QStringLiteral("GNOME Shell is not running")},
                {DisplayFilterKind::elementaryMonochrome, FilterUnavailability::notRunning,
                 QStringLiteral("Gala is not running")},
                {DisplayFilterKind::kwinColorBlindnessCorrection, std::nullopt, QString()},
            };
            return choice;
        });
        // These appear word for word as the indented lines below "Application in front".
        main.workspace.routeFacts = {
            QStringLiteral("followed through Hushtone's KWin script"),
            QStringLiteral("not available: Hushtone's GNOME Shell extension (not running)")};
        main.workspace.install(QStringLiteral("chromium"));
        main.workspace.install(QStringLiteral("firefox-esr"));
        const auto browsers = main.watcher.installedBrowsers();
        QCOMPARE(browsers.size(), 2);
        // Only the first browser is given access, so the report has to show both states: one front
        // tab readable, the other not checked yet.
        main.watcher.setAccess(Access::granted(), browsers[0]);
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("XDG_SESSION_TYPE", "wayland");
        // The function holds a reference to main, which is declared earlier and so outlives the
        // view. Both variables stay set until after the click, because the report names the
        // desktop and the session.
        HelpView view(main.workspace, [&main] { return Diagnostics::of(main.context).text(); });
        QVERIFY(view.copyDiagnosticsButton());
        view.copyDiagnosticsButton()->click();
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("XDG_SESSION_TYPE");
        // The browser names come from the watcher's own list, so the text does not depend on which
        // of the two it lists first. Giving both names to one arg() call replaces them in a single
        // pass.
        const QString expected =
            QStringLiteral("Hushtone 1.2.3\n"
                           "Desktop: KDE; session: wayland\n"
                           "Application in front: followed\n"
                           "  followed through Hushtone's KWin script\n"
                           "  not available: Hushtone's GNOME Shell extension (not running)\n"
                           "Grayscale filter: KWin's colour-blindness correction\n"
                           "  not used: GNOME's colour effects (GNOME Shell is not running)\n"
                           "  not used: elementary's monochrome filter (Gala is not running)\n"
                           "Browser: %1, front tab readable\n"
                           "Browser: %2, not checked yet\n")
                .arg(browsers[0].name, browsers[1].name);
        // The full text is compared rather than parts of it, so any extra fact in the report fails
        // the test.
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(view.copyDiagnosticsButton()->text(), QStringLiteral("Diagnostics copied"));
        // Copying is all it does: nothing is opened or sent.
        QVERIFY(main.workspace.openedLinks.isEmpty());
        QVERIFY(main.workspace.opened.isEmpty());
    }

    void diagnosticsWithoutAFilter()
    {
        // No backend is set here, so the filter line must say none, while the candidate's reason
        // is still told below it.
        MainFixture main([] {
            DisplayFilterChoice choice;
            choice.candidates = {{DisplayFilterKind::xServerColorMatrix,
                                  FilterUnavailability::noColorMatrix,
                                  QStringLiteral("no output offers the CTM property")}};
            return choice;
        });
        // The report must remain readable with facts lacking: no version gives "(not set)", and a
        // desktop that cannot be followed gets a line that says so.
        main.workspace.version.reset();
        main.workspace.following = FrontmostFollowing::unsupported;
        const QString text = Diagnostics::of(main.context).text();
        QVERIFY2(text.startsWith(QStringLiteral("Hushtone (not set)\n")), qPrintable(text));
        QVERIFY(text.contains(
            QStringLiteral("Application in front: not followed: this desktop offers no way\n")));
        QVERIFY(text.contains(QStringLiteral(
            "Grayscale filter: none\n  not used: the X server's colour matrix (no output offers "
            "the CTM property)\n")));
        // Nothing was installed in this workspace, so a single closing line stands in for the list
        // of browsers.
        QVERIFY(text.endsWith(QStringLiteral("Browsers: none of the supported ones found\n")));
    }

    void captionsAndTexts()
    {
        FakeWorkspace workspace;
        HelpView view(workspace);
        const auto captions = view.captions();
        QCOMPARE(captions.size(), 4);
        const QStringList expected{QStringLiteral("HELP"), QStringLiteral("01 — SETUP"),
                                   QStringLiteral("02 — TROUBLESHOOTING"),
                                   QStringLiteral("03 — CONTACT")};
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(captions[i]->text(), expected[i]);
            // The first caption heads the page and is muted; the numbered ones after it take the
            // accent colour.
            const PaletteRole role = i == 0 ? PaletteRole::inkMuted : PaletteRole::accent;
            // The colour is resolved for each scheme directly, so the view needs neither showing
            // nor an override.
            for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
                QCOMPARE(captions[i]->color().resolve(scheme), paletteColor(role, scheme));
        }
        QCOMPARE(view.pageTitle()->text(), QStringLiteral("How Hushtone works"));

        const auto texts = view.texts();
        // Three paragraphs, setup, six questions with answers, contact.
        QCOMPARE(texts.size(), 3 + 1 + 12 + 1);
        // The texts are found by position: 0 to 2 are the paragraphs, 3 the setup, 4 to 15 the
        // questions with their answers, 16 the contact. Questions therefore stand at even places,
        // 8 being the third and 9 its answer. A text added or removed shifts all the numbers after
        // it.
        QVERIFY(texts[1]->text().startsWith(
            QStringLiteral("In \"Fadow only listed apps\" mode, the screen turns gray")));
        QVERIFY(texts[2]->text().endsWith(QStringLiteral("covers its subdomains: youtube.com "
                                                         "includes m.youtube.com.")));
        QCOMPARE(texts[8]->text(), QStringLiteral("Why must I restart my browser once?"));
        QVERIFY(texts[9]->text().startsWith(QStringLiteral("Chromium, Google Chrome, Brave")));
        QVERIFY(texts[13]->text().contains(QStringLiteral(
            "gsettings set org.gnome.desktop.a11y.applications screen-magnifier-enabled false")));
        QCOMPARE(texts[14]->text(), QStringLiteral("Which Linux desktops does Hushtone work on?"));
        QVERIFY(texts[15]->text().contains(QStringLiteral("KWin script")));
    }

    void columnStaysNarrowAndCentred_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrowest") << QSize(520, 480);
        QTest::newRow("wide and short") << QSize(1200, 500);
        QTest::newRow("wide and tall") << QSize(1000, 2400);
    }

    void columnStaysNarrowAndCentred()
    {
        QFETCH(QSize, size);
        FakeWorkspace workspace;
        HelpView view(workspace);
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QWidget *column = view.column();
        // The limit is the width of the text plus the padding on both sides.
        QVERIFY(column->width() <= HelpView::columnWidth + 2 * HelpView::columnPadding);
        const int left = column->x();
        // QRect::right() is the last column inside the rectangle, hence the further 1. In a page
        // 1000 wide, a column at x = 200 and 600 wide has right() = 799, which leaves 1000 - 799 -
        // 1 = 200, equal to the left.
        const int right = view.widget()->width() - column->geometry().right() - 1;
        // An odd amount of spare width cannot be halved evenly, so one pixel of difference is
        // allowed.
        QVERIFY2(qAbs(left - right) <= 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
        // Every line of text fits: the page is as tall as the column needs and scrolls
        // when the window is shorter.
        QVERIFY(column->height() >= column->heightForWidth(column->width()));
        // The scroll bar has a range only when the page is taller than the viewport. Of the three
        // sizes, the heights 480 and 500 must scroll and 2400 must not; the last check uses 1000
        // to tell them apart.
        const bool scrolls = view.verticalScrollBar()->maximum() > 0;
        QCOMPARE(scrolls, column->height() > view.viewport()->height());
        QCOMPARE(scrolls, size.height() < 1000);
    }

    void screenshots_data() { addColorSchemeRows(); }

    void screenshots()
    {
        QFETCH(ColorScheme, scheme);
        // On GNOME, as the help window shows it: with its settings and the diagnostics.
        FakeWorkspace workspace;
        workspace.install(QStringLiteral("gnome-universal-access-panel"));
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        HelpView view(workspace, [] { return QString(); });
        qunsetenv("XDG_CURRENT_DESKTOP");
        // Set on the view itself, so the picture does not depend on the application's scheme.
        overrideColorScheme(&view, scheme);
        // The whole page at the window's usual width.
        view.resize(640, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget *page = view.widget();
        // The first showing lays the page out at 640 wide; the window is then made slightly taller
        // than the page asks for. The wait below ends once nothing is left to scroll, so the
        // picture holds the whole page.
        view.resize(640, page->sizeHint().height() + 4);
        QTRY_COMPARE(view.verticalScrollBar()->maximum(), 0);
        // mkpath() also succeeds when the directory already exists, so repeated runs pass.
        QVERIFY(QDir().mkpath(QStringLiteral(HUSHTONE_SCREENSHOT_DIR)));
        const QString path =
            QDir(QStringLiteral(HUSHTONE_SCREENSHOT_DIR))
                .filePath(QStringLiteral("help-%1.png")
                              .arg(scheme == ColorScheme::dark ? "dark" : "light"));
        constexpr qreal scale = 2;
        // A page 640 wide becomes an image of 1280 pixels. The ratio has to be set before
        // rendering, or the page would be drawn at single size into one quarter of the image.
        QImage image(page->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // A new QImage holds uninitialised memory, so it is cleared before the page is drawn over
        // it.
        image.fill(Qt::transparent);
        page->render(&image);
        QVERIFY2(image.save(path), qPrintable(path));
    }
};

QTEST_MAIN(TestHelpView)
#include "tst_helpview.moc"
