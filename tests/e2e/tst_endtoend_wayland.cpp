// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pieces in a Wayland session: a headless Sway with foot windows, the real
// workspace picking the compositor's foreign-toplevel list as its route, and a filter that
// records its switches. A listed app turns the screen gray, another turns it back, and the
// program's own window changes nothing.
#include "app/FadowApp.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"
#include "support/HeadlessSway.h"
#include "support/PrivateSession.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
const QString listedApp = QStringLiteral("org.example.Listed");
const QString otherApp = QStringLiteral("org.example.Other");
const QString ownApp = QStringLiteral("app.hushtone.Hushtone");
} // namespace

class TestEndToEndWayland : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    HeadlessSway m_sway;

    HeadlessSway::Window open(const QString &appId)
    {
        const std::optional<HeadlessSway::Window> window = m_sway.openWindow(appId);
        if (!window)
            qFatal("foot did not open a window for %s: %s", qPrintable(appId),
                   qPrintable(m_sway.log()));
        return *window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(addDesktopEntry(listedApp));
        QVERIFY(addDesktopEntry(otherApp));
        QString error;
        QVERIFY2(m_sway.start(&error), qPrintable(error));
        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(m_sway.displaySocket()));
        qunsetenv("DISPLAY");
    }

    void listedAppInFrontTurnsGray()
    {
        const QString iniPath = m_dir.filePath(QStringLiteral("wayland.ini"));
        {
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
            settings.setHasCompletedOnboarding(true);
            settings.setAppBundleIds({listedApp});
        }
        auto filter = std::make_shared<FakeDisplayFilterState>();
        PlatformServices platform;
        platform.workspace = std::make_unique<LinuxWorkspace>();
        platform.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
        platform.displayFilter = [filter](DefaultsStore &) {
            return std::make_unique<FakeDisplayFilter>(filter);
        };
        FadowApp app(std::move(platform), std::make_unique<DefaultsStore>(iniPath));

        const HeadlessSway::Window other = open(otherApp);
        const HeadlessSway::Window listed = open(listedApp);
        QTRY_VERIFY_WITH_TIMEOUT(filter->enabled, 10000);
        QCOMPARE(app.workspace().frontmostApplication()->bundleId, listedApp);

        // The program's own window is not another application: the screen stays as it is.
        const HeadlessSway::Window own = open(ownApp);
        QTRY_COMPARE_WITH_TIMEOUT(app.workspace().frontmostApplication()->bundleId,
                                  std::optional(ownApp), 10000);
        // A wrong switch would land within milliseconds; give it far longer than that.
        QTest::qWait(300);
        QVERIFY(filter->enabled);
        QCOMPARE(filter->setCount(), 1);

        QVERIFY(m_sway.focus(other));
        QTRY_VERIFY_WITH_TIMEOUT(!filter->enabled, 10000);
        QVERIFY(m_sway.focus(listed));
        QTRY_VERIFY_WITH_TIMEOUT(filter->enabled, 10000);
        QCOMPARE(filter->setCount(), 3);
        QVERIFY(m_sway.closeWindow(own));
        QVERIFY(!app.controller().lastRunFailed());
    }
};

QTEST_GUILESS_MAIN(TestEndToEndWayland)
#include "tst_endtoend_wayland.moc"
