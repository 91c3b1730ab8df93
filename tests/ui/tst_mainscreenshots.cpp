// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainFixture.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/main/ContentView.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QStandardPaths>
#include <QTest>

// Renders the whole main window content in both schemes into the build tree, for people to
// look at: empty, and with eight apps and twelve sites.

namespace {

const char *nameOf(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? "dark" : "light";
}

// An application's name and icon as its installed desktop entry gives them.
struct DesktopEntry {
    QString name;
    QString icon;
};

std::optional<DesktopEntry> installedEntry(const QString &id)
{
    QFile file(QStringLiteral("/usr/share/applications/%1.desktop").arg(id));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Name=")))
            entry.name = line.mid(5);
        else if (inMainGroup && line.startsWith(QLatin1String("Icon=")))
            entry.icon = line.mid(5);
    }
    return entry;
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
        // The offscreen platform knows no icon themes. A desktop looks in the data folders'
        // "icons" and falls back to hicolor, where the applications' packages put theirs.
        QIcon::setThemeSearchPaths(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                             QStringLiteral("icons"),
                                                             QStandardPaths::LocateDirectory));
        QIcon::setThemeName(QStringLiteral("hicolor"));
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
        f.workspace.install(QStringLiteral("chromium"), QStringLiteral("Chromium"));
        f.workspace.install(QStringLiteral("google-chrome"), QStringLiteral("Google Chrome"));
        f.watcher.setAccess(Access::granted(), *browserForBundleId(QStringLiteral("chromium")));
        if (filled) {
            // Applications that Debian packages of the build install, with their own names
            // and icons, and among them some listed earlier and since removed.
            const QStringList apps{QStringLiteral("firefox-esr"),
                                   QStringLiteral("org.gnome.Shell.Extensions"),
                                   QStringLiteral("com.spotify.Client"),
                                   QStringLiteral("foot"),
                                   QStringLiteral("vim"),
                                   QStringLiteral("com.discordapp.Discord"),
                                   QStringLiteral("chromium"),
                                   QStringLiteral("com.valvesoftware.Steam")};
            const QStringList removed{QStringLiteral("com.spotify.Client"),
                                      QStringLiteral("com.discordapp.Discord"),
                                      QStringLiteral("com.valvesoftware.Steam")};
            for (const QString &id : apps) {
                if (removed.contains(id))
                    continue;
                const std::optional<DesktopEntry> entry = installedEntry(id);
                QVERIFY2(entry, qPrintable(id + QStringLiteral(" is not installed")));
                // A missing icon would show as the generic one, which says nothing.
                QVERIFY2(QIcon::hasThemeIcon(entry->icon), qPrintable(entry->icon));
                f.workspace.install(id, entry->name);
                f.workspace.icons.insert(*f.workspace.applicationLocation(id), entry->icon);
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
