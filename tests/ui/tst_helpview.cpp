// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuildConfig.h"
#include "support/FakeWorkspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/guides/OpenColorFilterSettings.h"
#include "ui/help/HelpView.h"
#include "ui/help/SupportMail.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>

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
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
        QTest::newRow("space inside") << QStringLiteral("a b@example.org") << QString();
    }

    void mailLink()
    {
        QFETCH(QString, address);
        QFETCH(QString, link);
        const auto built = supportMailLink(address);
        QCOMPARE(built.has_value(), !link.isEmpty());
        if (built)
            QCOMPARE(built->toString(QUrl::FullyEncoded), link);
    }

    void buttonsOpenTheirLinks()
    {
        FakeWorkspace workspace;
        workspace.install(QStringLiteral("kcm_access"));
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        HelpView view(workspace);
        QCOMPARE(view.mailButton()->text(),
                 QStringLiteral("Email ") + QString::fromUtf8(BuildConfig::supportAddress));
        QCOMPARE(view.mailButton()->style().variant(), FadowButtonStyle::Variant::fadow);
        QCOMPARE(view.openSettingsButton()->style().variant(), FadowButtonStyle::Variant::ghost);

        view.mailButton()->click();
        QCOMPARE(workspace.openedLinks.size(), 1);
        QCOMPARE(workspace.openedLinks[0].toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:") + QString::fromUtf8(BuildConfig::supportAddress) +
                     QStringLiteral("?subject=Hushtone%20support"));

        // As the guide's button does: the desktop's own panel, and no link.
        view.openSettingsButton()->click();
        QCOMPARE(workspace.opened,
                 QStringList{QStringLiteral("/usr/share/applications/kcm_access.desktop")});
        QCOMPARE(workspace.openedLinks.size(), 1);
        qunsetenv("XDG_CURRENT_DESKTOP");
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
            const PaletteRole role = i == 0 ? PaletteRole::inkMuted : PaletteRole::accent;
            for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
                QCOMPARE(captions[i]->color().resolve(scheme), paletteColor(role, scheme));
        }
        QCOMPARE(view.pageTitle()->text(), QStringLiteral("How Hushtone works"));

        const auto texts = view.texts();
        // Three paragraphs, setup, six questions with answers, contact.
        QCOMPARE(texts.size(), 3 + 1 + 12 + 1);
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
        QVERIFY(column->width() <= HelpView::columnWidth + 2 * HelpView::columnPadding);
        const int left = column->x();
        const int right = view.widget()->width() - column->geometry().right() - 1;
        QVERIFY2(qAbs(left - right) <= 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
        // Every line of text fits: the page is as tall as the column needs and scrolls
        // when the window is shorter.
        QVERIFY(column->height() >= column->heightForWidth(column->width()));
        const bool scrolls = view.verticalScrollBar()->maximum() > 0;
        QCOMPARE(scrolls, column->height() > view.viewport()->height());
        QCOMPARE(scrolls, size.height() < 1000);
    }

    void screenshots_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::light;
        QTest::newRow("dark") << ColorScheme::dark;
    }

    void screenshots()
    {
        QFETCH(ColorScheme, scheme);
        FakeWorkspace workspace;
        HelpView view(workspace);
        overrideColorScheme(&view, scheme);
        // The whole page at the window's usual width.
        view.resize(640, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget *page = view.widget();
        view.resize(640, page->sizeHint().height() + 4);
        QTRY_COMPARE(view.verticalScrollBar()->maximum(), 0);
        QVERIFY(QDir().mkpath(QStringLiteral(HUSHTONE_SCREENSHOT_DIR)));
        const QString path =
            QDir(QStringLiteral(HUSHTONE_SCREENSHOT_DIR))
                .filePath(QStringLiteral("help-%1.png")
                              .arg(scheme == ColorScheme::dark ? "dark" : "light"));
        constexpr qreal scale = 2;
        QImage image(page->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        page->render(&image);
        QVERIFY2(image.save(path), qPrintable(path));
    }
};

QTEST_MAIN(TestHelpView)
#include "tst_helpview.moc"
