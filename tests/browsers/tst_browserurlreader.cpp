// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/BrowserURLReader.h"
#include "browsers/ReaderStatus.h"
#include "model/WebsiteAddress.h"
#include "support/FakeFrontTabBackend.h"
#include "support/LogCapture.h"

#include <QCoroFuture>
#include <QTest>

// Checks how BrowserURLReader turns a backend's answers into results, and how browser ids map to
// entries of the supported browser table. The small helpers build canned replies, which the data
// functions pair with the expected result and log text. The test body loads the reply into a fake
// backend, hands that to a new reader and compares what comes out. No state is shared between
// tests, so they can run in any order. The metatype declarations let these types travel through Qt
// Test's data columns.
Q_DECLARE_METATYPE(FrontTabReply)
Q_DECLARE_METATYPE(TabReadResult)
Q_DECLARE_METATYPE(AccessCheckResult)

namespace {

// The lookup returns an optional that is dereferenced unchecked, so the table must keep an entry
// for this id.
Browser chromium()
{
    return *browserForBundleId(QStringLiteral("chromium"));
}

// Fills the first status, for a request that could not be sent. The reply status stays ok and
// there is no text, so only the sending stage can cause the outcome.
FrontTabReply sendError(ReaderStatus code)
{
    return {code, ReaderStatus::ok, std::nullopt};
}
// Here the request went out and the answer itself carries the error. The same code can lead to a
// different outcome than in sendError: a refusal is logged there but not here.
FrontTabReply replyError(ReaderStatus code)
{
    return {std::nullopt, code, std::nullopt};
}
FrontTabReply text(const QString &value)
{
    return {std::nullopt, ReaderStatus::ok, value};
}
TabReadResult failure(const Failure &value)
{
    return {value, std::nullopt};
}

} // namespace

class TestBrowserURLReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void browserTable()
    {
        QStringList ids;
        for (const Browser &browser : supportedBrowsers())
            ids.append(browser.bundleId);
        // The comparison covers order as well as content, so adding or moving a browser in the
        // table means changing this list.
        QCOMPARE(ids, (QStringList{QStringLiteral("google-chrome"), QStringLiteral("brave-browser"),
                                   QStringLiteral("microsoft-edge"), QStringLiteral("chromium"),
                                   QStringLiteral("firefox")}));
        // An alias resolves to the table's main entry, so the id that comes back can differ from
        // the one asked for.
        QCOMPARE(browserForBundleId(QStringLiteral("firefox-esr"))->bundleId,
                 QStringLiteral("firefox"));
        QCOMPARE(browserForBundleId(QStringLiteral("org.chromium.Chromium"))->name,
                 QStringLiteral("Chromium"));
        QCOMPARE(browserForBundleId(QStringLiteral("firefox"))->urlProperty,
                 QStringLiteral("DocURL"));
        QCOMPARE(browserForBundleId(QStringLiteral("com.google.Chrome"))->urlProperty,
                 QStringLiteral("URI"));
        // Snap exports its applications' entries as "<snap>_<app>".
        QCOMPARE(browserForBundleId(QStringLiteral("firefox_firefox"))->bundleId,
                 QStringLiteral("firefox"));
        QCOMPARE(browserForBundleId(QStringLiteral("chromium_chromium"))->bundleId,
                 QStringLiteral("chromium"));
        // Neither half of this id equals "brave-browser", so cutting at the underscore is not
        // enough to find the entry.
        QCOMPARE(browserForBundleId(QStringLiteral("brave_brave"))->bundleId,
                 QStringLiteral("brave-browser"));
        // Matching is case-sensitive: "Chromium" is the browser's display name, not one of its
        // ids.
        QCOMPARE(browserForBundleId(QStringLiteral("Chromium")), std::nullopt);
        QCOMPARE(browserForBundleId(QStringLiteral("org.gnome.TextEditor")), std::nullopt);
    }

    void readOutcomes_data()
    {
        QTest::addColumn<FrontTabReply>("reply");
        QTest::addColumn<TabReadResult>("result");
        QTest::addColumn<QString>("logged");

        const QString noLog;
        const QString prefix = QStringLiteral("BrowserURLReader: Could not read the front tab of "
                                              "Chromium: ");
        QTest::newRow("consent never asked, send") << sendError(ReaderStatus::consentRequired)
                                                   << failure(Failure::needsConsent()) << noLog;
        QTest::newRow("refused, send")
            << sendError(ReaderStatus::notPermitted) << failure(Failure::notAuthorized())
            << prefix + QStringLiteral("-1743");
        // The input uses the named constant and the expectation the raw number, so the row also
        // pins the constant's value, which ends the log line too.
        QTest::newRow("not running")
            << sendError(ReaderStatus::processNotRunning)
            << failure(Failure::failed(ReaderStatus{-600})) << prefix + QStringLiteral("-600");
        QTest::newRow("timeout") << sendError(ReaderStatus::timedOut)
                                 << failure(Failure::failed(ReaderStatus{-1712}))
                                 << prefix + QStringLiteral("-1712");
        QTest::newRow("consent never asked, reply") << replyError(ReaderStatus::consentRequired)
                                                    << failure(Failure::needsConsent()) << noLog;
        QTest::newRow("refused, reply")
            << replyError(ReaderStatus::notPermitted) << failure(Failure::notAuthorized()) << noLog;
        // A missing window or tab is an ordinary state, not a failure: the result holds neither a
        // failure nor an address.
        QTest::newRow("no window")
            << replyError(ReaderStatus::noSuchObject) << TabReadResult{} << noLog;
        QTest::newRow("no tab") << replyError(ReaderStatus::invalidIndex) << TabReadResult{}
                                << noLog;
        QTest::newRow("other reply error")
            << replyError(ReaderStatus{-10000}) << failure(Failure::failed(ReaderStatus{-10000}))
            << noLog;
        QTest::newRow("address") << text(QStringLiteral("https://example.com/a?b"))
                                 << TabReadResult{std::nullopt,
                                                  QUrl(QStringLiteral("https://example.com/a?b"))}
                                 << noLog;
        // The text is present but empty here, whereas the "no text" row has no text at all. Both
        // must give the same empty result.
        QTest::newRow("empty text") << text(QString()) << TabReadResult{} << noLog;
        QTest::newRow("not an address")
            << text(QStringLiteral("http://exa mple.com:x/")) << TabReadResult{} << noLog;
        QTest::newRow("no text") << FrontTabReply{} << TabReadResult{} << noLog;
    }

    void readOutcomes()
    {
        QFETCH(FrontTabReply, reply);
        QFETCH(TabReadResult, result);
        QFETCH(QString, logged);

        auto fake = std::make_unique<FakeFrontTabBackend>();
        fake->reply = reply;
        // The reply has to be set before this move, which leaves the local pointer null.
        BrowserURLReader reader(std::move(fake));
        LogCapture log;
        QCOMPARE(reader.readFrontTabAddress(chromium(), 7), result);
        // A row without log text demands that no error is logged at all; any other row demands
        // exactly one, with exactly this text.
        QCOMPARE(log.errors, logged.isEmpty() ? QStringList() : QStringList{logged});
    }

    // Chromium's location.href keeps characters raw that an address may not hold unescaped;
    // the tab still shows its website.
    void rawAddressesKeepTheirHost_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("bar in the query") << QStringLiteral("https://www.example.com/search?q=a|b");
        QTest::newRow("braces and caret in the path")
            << QStringLiteral("https://www.example.com/{x}/^y");
        // Neither percent sign starts a valid escape: the first is followed by "/o" and the second
        // ends the string.
        QTest::newRow("lone percent") << QStringLiteral("https://www.example.com/100%/off?p=5%");
        QTest::newRow("space and quotes") << QStringLiteral("https://www.example.com/a b?\"c\"");
    }

    void rawAddressesKeepTheirHost()
    {
        QFETCH(QString, address);
        auto fake = std::make_unique<FakeFrontTabBackend>();
        fake->reply = text(address);
        BrowserURLReader reader(std::move(fake));
        const TabReadResult result = reader.readFrontTabAddress(chromium(), 7);
        QCOMPARE(result.failure, std::nullopt);
        // A failed check returns from the test, so the dereference below is reached only with an
        // address present.
        QVERIFY(result.address);
        QCOMPARE(hostOfTabAddress(*result.address), QStringLiteral("www.example.com"));
    }

    void permissionOutcomes_data()
    {
        QTest::addColumn<ReaderStatus>("status");
        QTest::addColumn<AccessCheckResult>("result");
        QTest::newRow("granted") << ReaderStatus::ok << AccessCheckResult{};
        QTest::newRow("never asked")
            << ReaderStatus::consentRequired << AccessCheckResult{Failure::needsConsent()};
        QTest::newRow("refused") << ReaderStatus::notPermitted
                                 << AccessCheckResult{Failure::notAuthorized()};
        QTest::newRow("not running") << ReaderStatus::processNotRunning
                                     << AccessCheckResult{Failure::failed(ReaderStatus{-600})};
        QTest::newRow("must restart") << ReaderStatus::browserNotAccessible
                                      << AccessCheckResult{Failure::failed(ReaderStatus{-1800})};
    }

    void permissionOutcomes()
    {
        QFETCH(ReaderStatus, status);
        QFETCH(AccessCheckResult, result);
        auto fake = std::make_unique<FakeFrontTabBackend>();
        fake->permission = status;
        // Taken before the move so that the recorded calls can still be read once the reader holds
        // the fake.
        FakeFrontTabBackend *calls = fake.get();
        BrowserURLReader reader(std::move(fake));
        LogCapture log;
        QCOMPARE(reader.checkAutomationAccess(chromium(), {1, 2}, false), result);
        // Unlike a read refused on sending, a refused access check leaves no error in the log.
        QVERIFY(log.errors.isEmpty());
        // The backend is asked exactly once whatever it answers, so a failed check is not retried.
        QCOMPARE(calls->calls(), QStringList{QStringLiteral("check chromium 2")});
    }

    // The work runs on the one reader thread; the caller resumes on its own.
    void performRunsOnTheReaderThread()
    {
        auto fake = std::make_unique<FakeFrontTabBackend>();
        FakeFrontTabBackend *calls = fake.get();
        BrowserURLReader reader(std::move(fake));
        QList<QThread *> resumedOn;
        // The coroutine reaches its captures through this closure, which must therefore outlive
        // both suspended calls. A temporary lambda called in place would leave them dangling.
        auto read = [&]() -> QCoro::Task<> {
            const ReaderFuture<TabReadResult> pending =
                reader.perform([&] { return reader.readFrontTabAddress(chromium(), 1); });
            co_await pending;
            resumedOn.append(QThread::currentThread());
        };
        // Both tasks start at once and run to their first suspension, so two reads are requested
        // before the event loop gets to resume either.
        const QCoro::Task<> first = read();
        const QCoro::Task<> second = read();
        // Waiting here spins the event loop, which the resumptions on this thread depend on. A
        // blocking wait would never see them.
        QTRY_COMPARE(resumedOn.size(), 2);
        QCOMPARE(resumedOn, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
        // The count is checked first because the lines below index both entries.
        QCOMPARE(calls->readThreads.size(), 2);
        QCOMPARE(calls->readThreads[0], calls->readThreads[1]);
        QVERIFY(calls->readThreads[0] != QThread::currentThread());
    }
};

// No windows are needed, but the core application made here provides the event loop for the
// coroutine test.
QTEST_GUILESS_MAIN(TestBrowserURLReader)
#include "tst_browserurlreader.moc"
