// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/BrowserURLReader.h"
#include "browsers/BrowserWatcher.h"
#include "browsers/ReaderStatus.h"
#include "model/AppSettings.h"
#include "support/FakeFrontTabBackend.h"
#include "support/FakeWorkspace.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives a BrowserWatcher with a scripted front-tab backend and a fake workspace, then checks the
// published host, the resolving flag, the access per browser and the calls that reached the
// backend. A polling case builds its own Fixture, reports an application in front and lets the
// event loop turn until the wanted state appears. Where nothing may happen, it waits a fixed time
// with letPassesRun() and compares call or signal counts. The cases for refreshAccess,
// refreshAllAccess and launchIfNeeded await the call inside a local coroutine, which sets a
// variable the test waits for.
Q_DECLARE_METATYPE(FrontTabReply)

using namespace std::chrono_literals;

namespace {

// The number comes back in the fake backend's log, as in "read chromium 42", so a case can tell
// which process was read.
const RunningApplication chromiumApp{QStringLiteral("chromium"), 42};
// The desktop id is "firefox-esr", but the watcher's access map and the backend log use "firefox",
// so cases with this application also cover that mapping.
const RunningApplication firefoxApp{QStringLiteral("firefox-esr"), 43};
const RunningApplication editorApp{QStringLiteral("org.gnome.TextEditor"), 44};

Browser browser(const char *id)
{
    // The lookup result is dereferenced unchecked, so callers must pass an id that
    // browserForBundleId knows.
    return *browserForBundleId(QString::fromUtf8(id));
}

// Settings, desktop and browser side of one watcher; the pause between reads is short so a
// case takes milliseconds, not seconds.
struct Fixture {
    // Members are initialised in declaration order: the fake has to exist before the reader takes
    // it over, and the watcher comes last because it uses settings, reader and workspace.
    explicit Fixture(const QString &iniPath)
        : settings(std::make_unique<DefaultsStore>(iniPath)), fake(new FakeFrontTabBackend),
          reader(std::unique_ptr<FrontTabBackend>(fake)), watcher(settings, reader, workspace)
    {
        settings.setHasCompletedOnboarding(true);
        // Polling needs at least one listed site; emptyWebsiteListSendsNothing removes this one to
        // show it.
        settings.setWebsiteHosts({QStringLiteral("example.com")});
        // The running entries matter beyond the start: quittingTheBrowserEndsPolling removes one,
        // and the watcher has to notice.
        workspace.running.insert(QStringLiteral("chromium"), {chromiumApp});
        workspace.running.insert(QStringLiteral("firefox-esr"), {firefoxApp});
        watcher.setPollInterval(10ms);
        fake->setReplyText(QStringLiteral("https://www.example.com/page"));
        // Delivers anything the setup has queued, so a case does not meet it later as a change of
        // its own.
        QCoreApplication::processEvents();
    }

    // Keep this order: members are destroyed in reverse, so the watcher goes before the objects it
    // was built on.
    AppSettings settings;
    FakeWorkspace workspace;
    // Ownership went to the reader with the unique_ptr. This plain pointer only scripts replies
    // and reads the log, and must not be deleted.
    FakeFrontTabBackend *fake;
    BrowserURLReader reader;
    BrowserWatcher watcher;
};

// A negative check: gives the watcher several passes' worth of time to do what it must not.
void letPassesRun()
{
    // At a pause of 10 ms, 80 ms leaves room for up to eight passes. A longer poll interval needs
    // a longer wait here, or the checks after it pass without proving anything. qWait keeps the
    // event loop turning, so timers and coroutines go on.
    QTest::qWait(80);
}

} // namespace

class TestBrowserWatcher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The settings file is named after the test function, so functions do not see each other's
    // values. The rows of a data-driven function share one file, because currentTestFunction()
    // leaves out the row name.
    std::unique_ptr<Fixture> make()
    {
        return std::make_unique<Fixture>(m_dir.filePath(
            QString::fromUtf8(QTest::currentTestFunction()) + QStringLiteral(".ini")));
    }

private Q_SLOTS:
    void publishesTheFrontTabHost()
    {
        auto f = make();
        f->watcher.frontmostApplicationChanged(chromiumApp);
        // Resolving has to be true as soon as the call returns, before the event loop has turned,
        // while there is still no host to show.
        QVERIFY(f->watcher.isResolving());
        QCOMPARE(f->watcher.frontmostHost(), std::nullopt);
        QTRY_COMPARE(f->watcher.frontmostHost(),
                     std::optional<QString>(QStringLiteral("www.example.com")));
        QVERIFY(!f->watcher.isResolving());
        QCOMPARE(f->watcher.access().value(QStringLiteral("chromium")), Access::granted());
        // The log order shows that permission is checked before the first read is sent.
        QCOMPARE(f->fake->calls().first(), QStringLiteral("check chromium 1"));
        QCOMPARE(f->fake->calls().at(1), QStringLiteral("read chromium 42"));

        // A steady tab publishes nothing more.
        QSignalSpy changes(&f->watcher, &FrontmostHostSource::willChange);
        letPassesRun();
        // Without proof that more reads took place, a change count of zero would also fit a loop
        // that had stopped.
        QVERIFY(f->fake->readCount() > 2);
        QCOMPARE(changes.size(), 0);

        // This URL has an empty host part, which must be published as no host, not as an empty
        // string.
        f->fake->setReplyText(QStringLiteral("file:///home/me/notes.html"));
        QTRY_COMPARE(f->watcher.frontmostHost(), std::nullopt);
    }

    void emptyWebsiteListSendsNothing()
    {
        auto f = make();
        f->settings.setWebsiteHosts({});
        // The emptied list has to reach the watcher before the browser comes to the front.
        QCoreApplication::processEvents();
        f->watcher.frontmostApplicationChanged(chromiumApp);
        QVERIFY(!f->watcher.isResolving());
        letPassesRun();
        QVERIFY(f->fake->calls().isEmpty());
        QCOMPARE(f->watcher.frontmostHost(), std::nullopt);

        // Adding the first site starts polling without any application switch.
        f->settings.addWebsiteHost(QStringLiteral("example.com"));
        QTRY_COMPARE(f->watcher.frontmostHost(),
                     std::optional<QString>(QStringLiteral("www.example.com")));
    }

    void deniedAccessStartsNoTask()
    {
        auto f = make();
        // Set before the browser comes to the front. The empty log below then shows that a stored
        // refusal holds back even the permission check, not just the read.
        f->watcher.setAccess(Access::denied(), browser("chromium"));
        f->watcher.frontmostApplicationChanged(chromiumApp);
        QVERIFY(!f->watcher.isResolving());
        letPassesRun();
        QVERIFY(f->fake->calls().isEmpty());
    }

    void neverQueriedBrowserNeedingConsentIsNotRead()
    {
        auto f = make();
        f->fake->setPermission(ReaderStatus::consentRequired);
        f->watcher.frontmostApplicationChanged(chromiumApp);
        QVERIFY(f->watcher.isResolving());
        QTRY_VERIFY(!f->watcher.isResolving());
        QCOMPARE(f->watcher.access().value(QStringLiteral("chromium")), Access::needsConsent());
        letPassesRun();
        // Exactly one entry means the cycle ended after the check: no read followed and the check
        // was not repeated.
        QCOMPARE(f->fake->calls(), QStringList{QStringLiteral("check chromium 1")});

        // Any settings change while the browser is in front starts the cycle again.
        f->fake->setPermission(ReaderStatus::ok);
        f->settings.setMode(FilterMode::filterExceptIn);
        QTRY_COMPARE(f->watcher.frontmostHost(),
                     std::optional<QString>(QStringLiteral("www.example.com")));
    }

    void readFailures_data()
    {
        // QFETCH can deliver this type because of the metatype declaration at the top.
        QTest::addColumn<FrontTabReply>("reply");
        QTest::addColumn<bool>("hostKept");
        QTest::addColumn<int>("accessKind");
        // Failures arrive in two places of the reply: timeout and refusal in the first field,
        // withdrawn consent in the second. Only the timeout is treated as passing, so it leaves
        // both host and access alone.
        QTest::newRow("timeout keeps the host")
            << FrontTabReply{ReaderStatus::timedOut, ReaderStatus::ok, std::nullopt} << true
            << int(Access::Kind::granted);
        QTest::newRow("refused clears it")
            << FrontTabReply{ReaderStatus::notPermitted, ReaderStatus::ok, std::nullopt} << false
            << int(Access::Kind::denied);
        QTest::newRow("consent withdrawn clears it")
            << FrontTabReply{std::nullopt, ReaderStatus::consentRequired, std::nullopt} << false
            << int(Access::Kind::needsConsent);
    }

    void readFailures()
    {
        QFETCH(FrontTabReply, reply);
        QFETCH(bool, hostKept);
        QFETCH(int, accessKind);
        auto f = make();
        LogCapture log;
        f->watcher.frontmostApplicationChanged(chromiumApp);
        // A host must be there first, or "kept" and "cleared" could not be told apart.
        QTRY_VERIFY(f->watcher.frontmostHost().has_value());
        f->fake->setReply(reply);
        const int readsBefore = f->fake->readCount();
        // A kept host gives no change to wait for, so reads are counted. With 3 reads before, this
        // waits for the 5th: once it has begun, the 4th, which got the failing reply, has been
        // dealt with.
        if (hostKept)
            QTRY_VERIFY(f->fake->readCount() > readsBefore + 1);
        else
            QTRY_COMPARE(int(f->watcher.access().value(QStringLiteral("chromium")).kind),
                         accessKind);
        QCOMPARE(f->watcher.frontmostHost().has_value(), hostKept);
        QCOMPARE(int(f->watcher.access().value(QStringLiteral("chromium")).kind), accessKind);
        QVERIFY(!f->watcher.isResolving());
        if (!hostKept) {
            // Access no longer granted: the loop ends and reads stop.
            const int reads = f->fake->readCount();
            letPassesRun();
            QCOMPARE(f->fake->readCount(), reads);
        }
    }

    void switchingBetweenBrowsersStaysResolvingUntilTheFirstRead()
    {
        auto f = make();
        f->watcher.frontmostApplicationChanged(chromiumApp);
        QTRY_VERIFY(f->watcher.frontmostHost().has_value());
        // Access is granted beforehand, so consent plays no part in how long the watcher stays
        // resolving.
        f->watcher.setAccess(Access::granted(), browser("firefox"));
        // Reads must be held before the switch, or the first Firefox read could finish before the
        // checks below.
        f->fake->setHoldReads(true);
        f->watcher.frontmostApplicationChanged(firefoxApp);
        QVERIFY(f->watcher.isResolving());
        // The host read from Chromium must not stay visible under Firefox, not even until the
        // first read.
        QCOMPARE(f->watcher.frontmostHost(), std::nullopt);
        // This searches the whole log instead of one position, because Chromium's earlier calls
        // are in it too.
        QTRY_VERIFY(f->fake->calls().contains(QStringLiteral("read firefox 43")));
        QVERIFY(f->watcher.isResolving());
        // Holding ends before the release, so the reads that follow are answered and do not hang
        // in their turn.
        f->fake->setHoldReads(false);
        f->fake->release();
        QTRY_VERIFY(!f->watcher.isResolving());
        QCOMPARE(f->watcher.frontmostHost(),
                 std::optional<QString>(QStringLiteral("www.example.com")));
        f->fake->release(); // a read of the old task that may still be held
    }

    void cancellationMidReadChangesNothing()
    {
        auto f = make();
        f->watcher.setAccess(Access::granted(), browser("chromium"));
        f->fake->setHoldReads(true);
        f->watcher.frontmostApplicationChanged(chromiumApp);
        // One read is now under way and unanswered, the state in which the task is to be
        // cancelled.
        QTRY_COMPARE(f->fake->readCount(), 1);
        f->watcher.frontmostApplicationChanged(editorApp);
        QVERIFY(!f->watcher.isResolving());
        // The spy starts after the switch, so the change caused by the switch itself is not
        // counted.
        QSignalSpy changes(&f->watcher, &FrontmostHostSource::willChange);
        f->fake->setHoldReads(false);
        f->fake->release();
        letPassesRun();
        QCOMPARE(changes.size(), 0);
        QCOMPARE(f->watcher.frontmostHost(), std::nullopt);
        QCOMPARE(f->fake->readCount(), 1);
    }

    void quittingTheBrowserEndsPolling()
    {
        auto f = make();
        f->watcher.frontmostApplicationChanged(chromiumApp);
        QTRY_VERIFY(f->watcher.frontmostHost().has_value());
        // No application change is reported to the watcher, so it has to find out from the
        // workspace that the browser has gone.
        f->workspace.running.remove(QStringLiteral("chromium"));
        QTRY_COMPARE(f->watcher.frontmostHost(), std::nullopt);
        // Counted once the host is gone, so the passes leading up to that are not held against the
        // loop.
        const int reads = f->fake->readCount();
        letPassesRun();
        QCOMPARE(f->fake->readCount(), reads);
        QVERIFY(!f->watcher.isResolving());
    }

    void switchingHushtoneOffEndsPollingAtTheNextPass()
    {
        auto f = make();
        f->watcher.frontmostApplicationChanged(chromiumApp);
        QTRY_VERIFY(f->watcher.frontmostHost().has_value());
        // No application switch follows; the setting alone has to clear the host and end the
        // reads.
        f->settings.setIsEnabled(false);
        QTRY_COMPARE(f->watcher.frontmostHost(), std::nullopt);
        const int reads = f->fake->readCount();
        letPassesRun();
        QCOMPARE(f->fake->readCount(), reads);
    }

    // A tab-change event cuts the pause short, so a new host does not wait for the next pass.
    void tabChangeEventReadsAtOnce()
    {
        auto f = make();
        // With a pause of one hour, the second host can reach the test within its timeout only
        // through the event.
        f->watcher.setPollInterval(1h);
        f->watcher.frontmostApplicationChanged(chromiumApp);
        QTRY_VERIFY(f->watcher.frontmostHost().has_value());
        // The new reply must be set before the event, which triggers the read. This host is not on
        // the website list, so the case also shows that the watcher publishes hosts without
        // filtering them.
        f->fake->setReplyText(QStringLiteral("https://news.example.org/"));
        f->fake->fireTabChange();
        QTRY_COMPARE(f->watcher.frontmostHost(),
                     std::optional<QString>(QStringLiteral("news.example.org")));
    }

    void refreshAccessMapsEveryOutcome_data()
    {
        QTest::addColumn<ReaderStatus>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("logged");
        QTest::newRow("granted") << ReaderStatus::ok << int(Access::Kind::granted) << false;
        QTest::newRow("refused") << ReaderStatus::notPermitted << int(Access::Kind::denied)
                                 << false;
        QTest::newRow("never asked")
            << ReaderStatus::consentRequired << int(Access::Kind::needsConsent) << false;
        // The only row that logs: this outcome is a failed check, while the other three are valid
        // answers about access.
        QTest::newRow("not running")
            << ReaderStatus::processNotRunning << int(Access::Kind::unavailable) << true;
    }

    void refreshAccessMapsEveryOutcome()
    {
        QFETCH(ReaderStatus, status);
        QFETCH(int, kind);
        QFETCH(bool, logged);
        auto f = make();
        f->fake->setPermission(status);
        LogCapture log;
        bool done = false;
        // The lambda needs a name: its captures live in the lambda object, and the coroutine uses
        // them after it has been suspended.
        const auto check = [&]() -> QCoro::Task<> {
            const QCoro::Task<> refresh = f->watcher.refreshAccess(browser("firefox"), true);
            co_await refresh;
            done = true;
        };
        // A QCoro task starts running when it is called. The handle is kept for the rest of the
        // case, and done tells when the work is over.
        const QCoro::Task<> running = check();
        QTRY_VERIFY(done);
        const Access access = f->watcher.access().value(QStringLiteral("firefox"));
        QCOMPARE(int(access.kind), kind);
        // Passing true adds "ask" to the check; the polling cases log the same check without it.
        // No read follows.
        QCOMPARE(f->fake->calls(), QStringList{QStringLiteral("check firefox 1 ask")});
        QCOMPARE(log.errors,
                 logged ? QStringList{QStringLiteral(
                              "BrowserWatcher: Could not check whether Firefox's front tab can "
                              "be read: the browser is not running (-600)")}
                        : QStringList());
        // The status code is kept inside the access value, so the kind alone would not be a full
        // comparison.
        if (access.kind == Access::Kind::unavailable)
            QCOMPARE(access, Access::unavailable(ReaderStatus{-600}));

        // The same value again publishes nothing.
        QSignalSpy changes(&f->watcher, &FrontmostHostSource::willChange);
        f->watcher.setAccess(access, browser("firefox"));
        QCOMPARE(changes.size(), 0);
    }

    void refreshAllAccessAsksRunningInstalledBrowsersOnly()
    {
        auto f = make();
        // Locations are stored under desktop ids, yet the list below has "firefox" for
        // "firefox-esr" and "brave-browser" for "com.brave.Browser". Its order also differs from
        // the order of insertion here.
        f->workspace.locations.insert(QStringLiteral("firefox-esr"), QStringLiteral("/f.desktop"));
        f->workspace.locations.insert(QStringLiteral("chromium"), QStringLiteral("/c.desktop"));
        f->workspace.locations.insert(QStringLiteral("com.brave.Browser"),
                                      QStringLiteral("/b.desktop"));
        QStringList installed;
        for (const Browser &b : f->watcher.installedBrowsers())
            installed.append(b.bundleId);
        QCOMPARE(installed, (QStringList{QStringLiteral("brave-browser"),
                                         QStringLiteral("chromium"), QStringLiteral("firefox")}));
        bool done = false;
        const auto checkAll = [&]() -> QCoro::Task<> {
            const QCoro::Task<> refresh = f->watcher.refreshAllAccess();
            co_await refresh;
            done = true;
        };
        const QCoro::Task<> running = checkAll();
        QTRY_VERIFY(done);
        // Brave is installed but has no running entry, so it is neither checked nor given an
        // access value. The missing "ask" shows that this refresh does not request consent.
        QCOMPARE(f->fake->calls(), (QStringList{QStringLiteral("check chromium 1"),
                                                QStringLiteral("check firefox 1")}));
        QVERIFY(!f->watcher.access().contains(QStringLiteral("brave-browser")));
    }

    void launchIfNeeded_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("launchError");
        QTest::addColumn<bool>("result");
        // Tells whether a launch was attempted, not whether it worked: the last row has an attempt
        // and still answers false.
        QTest::addColumn<bool>("launches");
        QTest::newRow("already running")
            << QStringLiteral("chromium") << true << QString() << true << false;
        QTest::newRow("not installed")
            << QStringLiteral("brave-browser") << false << QString() << false << false;
        QTest::newRow("launched") << QStringLiteral("brave-browser") << true << QString() << true
                                  << true;
        QTest::newRow("launch fails") << QStringLiteral("brave-browser") << true
                                      << QStringLiteral("no such file") << false << true;
    }

    void launchIfNeeded()
    {
        QFETCH(QString, id);
        QFETCH(bool, installed);
        QFETCH(QString, launchError);
        QFETCH(bool, result);
        QFETCH(bool, launches);
        auto f = make();
        if (installed)
            f->workspace.locations.insert(id, QStringLiteral("/apps/%1.desktop").arg(id));
        if (!launchError.isEmpty())
            f->workspace.launchError = launchError;
        LogCapture log;
        // Empty means the coroutine has not finished, which a plain bool could not tell from the
        // answer false.
        std::optional<bool> answer;
        const auto start = [&]() -> QCoro::Task<> {
            const QCoro::Task<bool> launch = f->watcher.launchIfNeeded(*browserForBundleId(id));
            answer = co_await launch;
        };
        const QCoro::Task<> running = start();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, result);
        QCOMPARE(f->workspace.launched.size(), launches ? 1 : 0);
        // Only a failed launch is logged; a browser that is not installed gives false without an
        // error.
        QCOMPARE(log.errors, launchError.isEmpty()
                                 ? QStringList()
                                 : QStringList{QStringLiteral("BrowserWatcher: Could not launch "
                                                              "Brave: no such file")});
    }
};

// Uses a QCoreApplication, so these cases need no display.
QTEST_GUILESS_MAIN(TestBrowserWatcher)
#include "tst_browserwatcher.moc"
