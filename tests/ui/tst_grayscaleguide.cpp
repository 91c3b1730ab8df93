// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppSettings.h"
#include "support/FakeWorkspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowButton.h"
#include "ui/design/StyledText.h"
#include "ui/guides/GrayscaleGuideBody.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/guides/GrayscaleStepCard.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
        const QStringList both{gnomePanel, kdePanel};
        const QStringList nothing;
        const QList<QUrl> noLinks;

        QTest::newRow("GNOME") << "GNOME" << both << QStringList{gnomeLocation} << noLinks;
        QTest::newRow("Ubuntu's GNOME")
            << "ubuntu:GNOME" << both << QStringList{gnomeLocation} << noLinks;
        QTest::newRow("lower case") << "gnome" << both << QStringList{gnomeLocation} << noLinks;
        QTest::newRow("GNOME without its settings") << "GNOME" << nothing << nothing << noLinks;
        QTest::newRow("Plasma") << "KDE" << both << QStringList{kdeLocation} << noLinks;
        QTest::newRow("Plasma without its settings") << "KDE" << nothing << nothing << noLinks;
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
        FakeWorkspace workspace;
        for (const QString &id : installed)
            workspace.install(id);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        GrayscaleGuideBody body(false, workspace);
        qunsetenv("XDG_CURRENT_DESKTOP");
        const bool offered = !opened.isEmpty() || !links.isEmpty();
        // Where there is nothing to open, there is no button to press.
        QCOMPARE(body.openSettingsButton()->isVisibleTo(&body), offered);
        if (offered)
            QTest::mouseClick(body.openSettingsButton(), Qt::LeftButton);
        QCOMPARE(workspace.opened, opened);
        QCOMPARE(workspace.openedLinks, links);
    }

    void stepsReadAsWritten()
    {
        const auto steps = GrayscaleStepCard::steps();
        QCOMPARE(steps.size(), 5);
        const QStringList numbers{"01", "02", "03", "04", "05"};
        const QStringList titles{"Hushtone finds the desktop's filter",
                                 "A listed app comes to the front", "The filter turns to grayscale",
                                 "Another app comes to the front", "Colour comes back"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(steps[i].number, numbers[i]);
            QCOMPARE(steps[i].title, titles[i]);
        }
    }

    void stepCardStaysBlack()
    {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            GrayscaleStepCard card;
            overrideColorScheme(&card, scheme);
            card.resize(card.sizeHint());
            QImage image(card.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            QCOMPARE(image.pixelColor(8, card.height() - 8), QColor(Qt::black));
            QCOMPARE(image.pixelColor(card.width() - 6, 6), QColor(Qt::black));
        }
    }

    void compactTitleOnly()
    {
        FakeWorkspace workspace;
        GrayscaleGuideBody compact(true, workspace);
        GrayscaleGuideBody full(false, workspace);
        QCOMPARE(compact.title()->font().pixelSize(), 28);
        // Letter spacing is kept in 1/64 pixel steps.
        QVERIFY(std::abs(compact.title()->font().letterSpacing() + 0.9) < 1.0 / 64);
        QCOMPARE(full.title()->font().pixelSize(), 36);
        QVERIFY(std::abs(full.title()->font().letterSpacing() + 1.1) < 1.0 / 64);
        QVERIFY(compact.title()->font().bold() && full.title()->font().bold());
        QCOMPARE(compact.title()->text(), QStringLiteral("The filter\nHushtone will apply."));
        QCOMPARE(compact.explanation()->font(), full.explanation()->font());
        QCOMPARE(compact.explanation()->text(), full.explanation()->text());
        QCOMPARE(compact.stepCard()->sizeHint(), full.stepCard()->sizeHint());
    }

    void gotItClosesAndChangesNothing()
    {
        QTemporaryDir dir;
        AppSettings settings(std::make_unique<DefaultsStore>(dir.filePath("settings.ini")));
        QSignalSpy willChange(&settings, &AppSettings::willChange);
        const auto stored = [&dir] {
            QFile file(dir.filePath("settings.ini"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = stored();
        FakeWorkspace workspace;
        int closes = 0;
        GrayscaleGuideSheet sheet(workspace, [&closes] { ++closes; });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(sheet.gotItButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
        QCOMPARE(willChange.count(), 0);
        QVERIFY(workspace.openedLinks.isEmpty());
        QCOMPARE(stored(), before);
    }

    // The sheet is presented as tall as its content at the width it gets, never smaller
    // than 460 × 480; the narrowest width wraps the explanation the most.
    void sheetIsNeverSmallerThanItsContent()
    {
        FakeWorkspace workspace;
        GrayscaleGuideSheet sheet(workspace, [] {});
        QCOMPARE(sheet.minimumSize(), QSize(460, 480));
        QVERIFY(sheet.hasHeightForWidth());
        sheet.resize(460, std::max(480, sheet.heightForWidth(460)));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // At its smallest, "Got it" is still whole inside the sheet's padding.
        const QRect button = sheet.gotItButton()->geometry();
        QVERIFY2(button.bottom() <= sheet.height() - 32,
                 qPrintable(QStringLiteral("%1 > %2").arg(button.bottom()).arg(sheet.height())));
    }
};

QTEST_MAIN(TestGrayscaleGuide)
#include "tst_grayscaleguide.moc"
