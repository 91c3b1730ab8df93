// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainFixture.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/main/ContentView.h"

#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QTest>

// Renders the whole main window content in both schemes into the build tree, for people to
// look at: empty, and with nine apps and twelve sites.

namespace {

const char *nameOf(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? "dark" : "light";
}

// A colourful stand-in for an application's icon, so that the fadowed look shows.
QString iconFile(const QTemporaryDir &folder, int index)
{
    QImage image(104, 104, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((index * 47) % 360, 200, 230));
    painter.drawRoundedRect(QRectF(4, 4, 96, 96), 22, 22);
    painter.setBrush(QColor::fromHsv((index * 47 + 180) % 360, 160, 250));
    painter.drawEllipse(QRectF(30, 30, 44, 44));
    painter.end();
    const QString path = folder.filePath(QStringLiteral("icon%1.png").arg(index));
    image.save(path);
    return path;
}

QString directory()
{
    return QStringLiteral(HUSHTONE_SCREENSHOT_DIR);
}

} // namespace

class TestMainScreenshots : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFontDatabase::families().contains(DesignFonts::proportionalFamily),
                 "fonts-inter is needed for faithful pictures");
        QVERIFY(QDir().mkpath(directory()));
    }

    void window_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("alive");
        QTest::addColumn<ColorScheme>("scheme");
        for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            QTest::addRow("empty-%s", nameOf(scheme)) << false << false << false << scheme;
            QTest::addRow("filled-%s", nameOf(scheme)) << true << false << false << scheme;
            QTest::addRow("filled-alive-%s", nameOf(scheme)) << true << false << true << scheme;
            QTest::addRow("failed-%s", nameOf(scheme)) << false << true << false << scheme;
        }
    }

    void window()
    {
        QFETCH(bool, filled);
        QFETCH(bool, failed);
        QFETCH(bool, alive);
        QFETCH(ColorScheme, scheme);
        MainFixture f;
        QTemporaryDir icons;
        f.workspace.install(QStringLiteral("chromium"), QStringLiteral("Chromium"));
        f.workspace.install(QStringLiteral("google-chrome"), QStringLiteral("Google Chrome"));
        f.watcher.setAccess(Access::granted(), *browserForBundleId(QStringLiteral("chromium")));
        if (filled) {
            QStringList apps;
            const char *names[] = {"Text Editor", "Calculator", "Files",   "Terminal",   "Slack",
                                   "Discord",     "Steam",      "Spotify", "Thunderbird"};
            for (const char *name : names) {
                const QString id = QStringLiteral("org.example.") +
                                   QString::fromUtf8(name).remove(QLatin1Char(' '));
                if (apps.size() % 3 != 2) {
                    f.workspace.install(id, QString::fromUtf8(name));
                    f.workspace.icons.insert(*f.workspace.applicationLocation(id),
                                             iconFile(icons, int(apps.size())));
                }
                apps.append(id);
            }
            f.settings.setAppBundleIds(apps);
            f.settings.setWebsiteHosts(
                {QStringLiteral("youtube.com"), QStringLiteral("reddit.com"),
                 QStringLiteral("news.ycombinator.com"), QStringLiteral("x.com"),
                 QStringLiteral("instagram.com"), QStringLiteral("facebook.com"),
                 QStringLiteral("tiktok.com"), QStringLiteral("twitch.tv"),
                 QStringLiteral("a-very-long-subdomain.of-a-rather-long-domain.example.org"),
                 QStringLiteral("netflix.com"), QStringLiteral("linkedin.com"),
                 QStringLiteral("nytimes.com")});
        }
        if (alive)
            f.settings.setMode(FilterMode::filterExceptIn);
        if (failed) {
            // The desktop ignores the switch that the other mode asks for.
            f.filterState->ignoresWrites = true;
            f.settings.setMode(FilterMode::filterExceptIn);
            QTRY_VERIFY(f.controller.lastRunFailed());
        }
        ContentView view(f.context);
        overrideColorScheme(&view, scheme);
        view.resize(920, 920);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Let the chip area take its measured height and the animations settle.
        QTest::qWait(400);
        const QString path =
            QDir(directory())
                .filePath(
                    QStringLiteral("main-%1.png").arg(QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(view.grab().save(path));
    }
};

QTEST_MAIN(TestMainScreenshots)
#include "tst_mainscreenshots.moc"
