// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppSettings.h"
#include "support/FakeWorkspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowButton.h"
#include "ui/design/StyledText.h"
#include "ui/guides/AccessibilitySettingsPanel.h"
#include "ui/guides/GrayscaleGuideBody.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/guides/GrayscaleStepCard.h"
#include "ui/guides/OpenColorFilterSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<AccessibilitySettingsPanel>)

namespace {

InstalledSoftware installed(const QStringList &programs, const QStringList &entries)
{
    return {[programs](const QString &p) { return programs.contains(p); },
            [entries](const QString &e) { return entries.contains(e); }};
}

} // namespace

class TestGrayscaleGuide : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linksTriedInOrder_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("linksAsked");
        QTest::addColumn<bool>("lastResort");
        QTest::newRow("first opens") << QList<bool>{true} << 1 << false;
        QTest::newRow("second opens") << QList<bool>{false, true} << 2 << false;
        QTest::newRow("neither opens") << QList<bool>{false, false} << 2 << true;
    }

    void linksTriedInOrder()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(int, linksAsked);
        QFETCH(bool, lastResort);
        FakeWorkspace workspace;
        workspace.linkAnswers = answers;
        workspace.linksTaken = false;
        int lastResorts = 0;
        openColorFilterSettings(workspace, [&lastResorts] { ++lastResorts; });
        QCOMPARE(workspace.openedLinks.size(), linksAsked);
        const QList<QUrl> links{
            QUrl(QStringLiteral("x-apple.systempreferences:com.apple.Accessibility-Settings."
                                "extension?Seeing_ColorFilters")),
            QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.universalaccess"
                                "?Seeing_ColorFilters")),
        };
        QCOMPARE(workspace.openedLinks, links.mid(0, linksAsked));
        QCOMPARE(lastResorts, lastResort ? 1 : 0);
    }

    void desktopAccessibilitySettings_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<std::optional<AccessibilitySettingsPanel>>("expected");
        const QString gcc = QStringLiteral("gnome-control-center");
        const QString oldPanel = QStringLiteral("gnome-universal-access-panel.desktop");
        const QString newPanel = QStringLiteral("gnome-accessibility-panel.desktop");
        const AccessibilitySettingsPanel oldGnome{gcc, {QStringLiteral("universal-access")}};
        const AccessibilitySettingsPanel newGnome{gcc, {QStringLiteral("accessibility")}};
        const AccessibilitySettingsPanel plasma{QStringLiteral("systemsettings"),
                                                {QStringLiteral("kcm_access")}};
        const AccessibilitySettingsPanel plasma5{QStringLiteral("systemsettings5"),
                                                 {QStringLiteral("kcm_access")}};
        const std::optional<AccessibilitySettingsPanel> none;
        const QStringList both{QStringLiteral("systemsettings"), gcc};

        QTest::newRow("GNOME 43") << "GNOME" << QStringList{gcc} << QStringList{oldPanel}
                                  << std::optional(oldGnome);
        QTest::newRow("newer GNOME") << "ubuntu:GNOME" << QStringList{gcc}
                                     << QStringList{newPanel, oldPanel} << std::optional(newGnome);
        QTest::newRow("GNOME without settings")
            << "GNOME" << QStringList{} << QStringList{oldPanel} << none;
        QTest::newRow("GNOME settings without the panel")
            << "GNOME" << QStringList{gcc} << QStringList{} << none;
        QTest::newRow("Plasma") << "KDE" << both << QStringList{oldPanel} << std::optional(plasma);
        QTest::newRow("Plasma 5") << "KDE" << QStringList{QStringLiteral("systemsettings5")}
                                  << QStringList{} << std::optional(plasma5);
        QTest::newRow("lower case")
            << "gnome" << QStringList{gcc} << QStringList{oldPanel} << std::optional(oldGnome);
        QTest::newRow("other desktop") << "XFCE" << both << QStringList{oldPanel} << none;
        QTest::newRow("no desktop") << "" << both << QStringList{oldPanel} << none;
    }

    void desktopAccessibilitySettings()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, programs);
        QFETCH(QStringList, entries);
        QFETCH(std::optional<AccessibilitySettingsPanel>, expected);
        QCOMPARE(accessibilitySettingsPanel(desktop, installed(programs, entries)), expected);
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

    void openButtonOpensSettings()
    {
        FakeWorkspace workspace;
        workspace.linkAnswers = {true};
        workspace.linksTaken = false;
        GrayscaleGuideBody body(false, workspace);
        QTest::mouseClick(body.openSettingsButton(), Qt::LeftButton);
        QCOMPARE(workspace.openedLinks.size(), 1);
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

    void sheetIsNeverSmallerThanItsContent()
    {
        FakeWorkspace workspace;
        GrayscaleGuideSheet sheet(workspace, [] {});
        QVERIFY(sheet.minimumWidth() == 460);
        QVERIFY(sheet.minimumHeight() >= 480);
        sheet.resize(sheet.minimumSize());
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
