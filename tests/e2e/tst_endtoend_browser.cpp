// SPDX-License-Identifier: GPL-3.0-or-later
// A listed website in the front tab of a real Chromium turns the screen gray: the real X11
// tracking, the real accessibility-bus reader and the browser watcher, with a filter that
// records its switches.
#include "app/FadowApp.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "platform/linux/atspi/AccessibilitySwitch.h"
#include "platform/linux/atspi/AtspiFrontTabBackend.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "support/BrowserSession.h"
#include "support/FakeDisplayFilter.h"
#include "support/PrivateSession.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Takes one browser through a listed page, an unlisted one, the listed one again and then another
// window in front, reading the result from a filter state shared with the app. The steps depend on
// each other: each starts from the window, page and filter state the last one left, and the switch
// count runs on. Session services and the second window are set up once beforehand, and the long
// timeout covers browser start and page loads.
constexpr int browserTimeoutMs = 30000;
}

class TestEndToEndBrowser : public QObject {
    Q_OBJECT

    BrowserSession m_session;
    QTemporaryDir m_dir;

private Q_SLOTS:
    // A failed check here makes Qt Test skip the case, so the browser is not started in a
    // half-built session.
    void initTestCase()
    {
        QVERIFY2(m_session.startAccessibilityBus(), qPrintable(m_session.error()));
        QVERIFY2(m_session.startWindowManager(), qPrintable(m_session.error()));
        QVERIFY2(m_session.startPageServer(), qPrintable(m_session.error()));
        QVERIFY(AccessibilitySwitch::setEnabled(true));
        QVERIFY(m_session.startOtherWindow(QStringLiteral("hushtone-other-window")));
    }

    void listedSiteInTheFrontTabTurnsGray()
    {
        // The steps sit in their own function so that the app is destroyed on return, also after a
        // failed check. Only then can its cancelled tasks be given time to end.
        followBrowserThroughOneRun();
        letCancelledTasksEnd();
    }

private:
    void followBrowserThroughOneRun()
    {
        const QString iniPath = m_dir.filePath(QStringLiteral("browser.ini"));
        {
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
            settings.setHasCompletedOnboarding(true);
            settings.setWebsiteHosts({QStringLiteral("127.0.0.1")});
        }
        // Shared between the test and the filter the app creates, so the test can watch a filter
        // it does not own.
        auto filter = std::make_shared<FakeDisplayFilterState>();
        PlatformServices platform;
        platform.workspace = std::make_unique<LinuxWorkspace>();
        platform.frontTabBackend =
            std::make_unique<AtspiFrontTabBackend>([](const Browser &) { return false; });
        platform.displayFilter = [filter](DefaultsStore &) {
            return std::make_unique<FakeDisplayFilter>(filter);
        };
        FadowApp app(std::move(platform), std::make_unique<DefaultsStore>(iniPath));

        QStringList other;
        // The assignment inside the condition keeps the window list from the attempt that
        // succeeded.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(other = BrowserSession::windowsNamed(QStringLiteral("^hushtone-other-window$")))
                 .isEmpty(),
            browserTimeoutMs);
        // Puts an unlisted application in front first, so the switch to gray below is the first
        // one counted.
        QVERIFY(BrowserSession::activateWindow(other.first()));

        const QString listedPage = m_session.pageUrl(QStringLiteral("one.html"));
        QVERIFY(m_session.startBrowser(BrowserSession::Kind::chromium, listedPage) > 0);
        QStringList windows;
        // The pattern is open at the end, unlike the one above, so a title with more text after
        // the page name matches too.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(windows = BrowserSession::windowsNamed(QStringLiteral("^Hushtone One"))).isEmpty(),
            browserTimeoutMs);
        QVERIFY(BrowserSession::activateWindow(windows.first()));
        QTRY_VERIFY_WITH_TIMEOUT(filter->enabled, browserTimeoutMs);
        // Exactly one switch: the filter must not flicker while the page loads.
        QCOMPARE(filter->setCount(), 1);

        // The same server under a name that is not listed.
        QString unlisted = m_session.pageUrl(QStringLiteral("two.html"));
        // Only the host name differs, so the list has to be matched against the address, not the
        // server behind it.
        unlisted.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        // Ctrl+L moves the focus to the address bar, where the typed text has to go.
        QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+l")));
        QVERIFY(BrowserSession::typeText(unlisted));
        QVERIFY(BrowserSession::pressKeys(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!filter->enabled, browserTimeoutMs);
        QCOMPARE(filter->setCount(), 2);

        // Another application in front: the tab no longer counts.
        QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+l")));
        QVERIFY(BrowserSession::typeText(listedPage));
        QVERIFY(BrowserSession::pressKeys(QStringLiteral("Return")));
        // The screen must be gray again first, or its turning off after the window change would
        // prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(filter->enabled, browserTimeoutMs);
        QVERIFY(BrowserSession::activateWindow(other.first()));
        QTRY_VERIFY_WITH_TIMEOUT(!filter->enabled, browserTimeoutMs);
        QVERIFY(!app.controller().lastRunFailed());
    }
};

QTEST_GUILESS_MAIN(TestEndToEndBrowser)
#include "tst_endtoend_browser.moc"
