// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalFeedServer.h"
#include "model/DefaultsStore.h"
#include "support/FakeUpdateFramework.h"
#include "support/LogCapture.h"
#include "ui/update/UpdateDialogDriver.h"
#include "update/AppcastUpdateFramework.h"
#include "update/Updater.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds an appcast with a single item. The version goes unescaped into both version elements, the
// notes and the link, so it must be plain XML and URL text; "0.2.0" gives notes that read "What is
// new in 0.2.0" once the tags are removed.
QByteArray feedOffering(const char *version)
{
    return QByteArray("<?xml version=\"1.0\"?><rss version=\"2.0\" "
                      "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                      "<channel><item><sparkle:version>") +
           version + "</sparkle:version><sparkle:shortVersionString>" + version +
           "</sparkle:shortVersionString><description><![CDATA[<p>What is <b>new</b> in " +
           version + "</p>]]></description><link>https://hushtone.app/download/" + version +
           "</link></item></channel></rss>";
}

// Records what the checker shows, and answers as the test says.
class RecordingDriver final : public UpdateUserDriver {
public:
    // One entry per call, in order, so comparing the whole list also proves that nothing further
    // was shown.
    QStringList shown;
    std::optional<AppcastItem> offered;
    // While this is empty the answer callback is never called. It is read inside the show call
    // itself, so a test must set it before the check can finish.
    std::optional<Choice> reply;

    void showUpToDate(const QString &current) override
    {
        shown.append(QStringLiteral("up to date ") + current);
    }
    void showUpdateFound(const AppcastItem &update, const QString &, Answer answer) override
    {
        shown.append(QStringLiteral("found ") + update.displayVersion);
        offered = update;
        if (reply)
            answer(*reply);
    }
    void showCheckFailed(const QString &) override { shown.append(QStringLiteral("failed")); }
    // The "reminder" prefix, against "found" above, is how the tests tell a background result from
    // one the user asked for.
    void remindGently(const AppcastItem &update, const QString &, Answer answer) override
    {
        shown.append(QStringLiteral("reminder ") + update.displayVersion);
        offered = update;
        if (reply)
            answer(*reply);
    }
};

} // namespace

// Most tests build a local server, a RecordingDriver and then an Updater from factory(), and let
// the event loop run until the outcome arrives. The Updater is declared last so that it is
// destroyed first, while the driver it refers to still exists.
class TestUpdateChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests and makes a throwaway self-signed certificate for the loopback
    // address. The same certificate identifies the server and serves as the authority that
    // factory() trusts. An openssl program must be on the search path.
    void initTestCase()
    {
        QVERIFY(m_directory.isValid());
        const QString key = m_directory.filePath(QStringLiteral("key.pem"));
        const QString certificate = m_directory.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        // With -nodes the key file is unencrypted, so it can be read without a passphrase. The
        // subjectAltName entry carries the IP address because TLS clients match the host of the
        // URL against it.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // This is also false when the program could not be started, so a machine without openssl
        // stops here.
        QVERIFY2(openssl.waitForFinished(30000), "openssl did not finish");
        QCOMPARE(openssl.exitCode(), 0);
        QFile keyFile(key), certificateFile(certificate);
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        QVERIFY(certificateFile.open(QIODevice::ReadOnly));
        // The algorithm must agree with "-newkey ec" above; a mismatch gives a null key, which the
        // checks below catch.
        m_serverKey = QSslKey(keyFile.readAll(), QSsl::Ec);
        m_serverCertificate = QSslCertificate(certificateFile.readAll());
        QVERIFY(!m_serverKey.isNull());
        QVERIFY(!m_serverCertificate.isNull());
    }

    // Qt Test calls this before each test function and each data row, so a stored check time or
    // skipped version never carries over from one to the next.
    void init()
    {
        // The number is raised first, giving defaults-1.ini, then defaults-2.ini, so no store
        // opens a file an earlier one wrote.
        m_store = std::make_unique<DefaultsStore>(
            m_directory.filePath(QStringLiteral("defaults-%1.ini").arg(++m_storeNumber)));
    }

    // factory() sets the running version to 0.1.0, so 0.2.0 is newer and 0.0.9 older. The "up to
    // date" text names the running version, which is why the "older" row expects 0.1.0.
    void userCheck_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("newer") << feedOffering("0.2.0") << QStringLiteral("found 0.2.0");
        QTest::newRow("same") << feedOffering("0.1.0") << QStringLiteral("up to date 0.1.0");
        QTest::newRow("older") << feedOffering("0.0.9") << QStringLiteral("up to date 0.1.0");
        QTest::newRow("malformed")
            << QByteArray("<rss><channel><item>") << QStringLiteral("failed");
    }

    // The can-check flag is down while the check runs, and the outcome is always shown.
    void userCheck()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        LocalFeedServer server(m_serverCertificate, m_serverKey);
        server.answers[QByteArrayLiteral("/appcast.xml")] = {200, body, {}};
        RecordingDriver driver;
        Updater updater(factory(server.url("/appcast.xml"), driver));
        QVERIFY(updater.canCheckForUpdates());
        // Attached after construction, so it counts just the changes made by the check: one down,
        // one up.
        QSignalSpy flag(&updater, &Updater::canCheckForUpdatesChanged);

        updater.checkForUpdates();
        // The flag must drop inside the call, before the event loop runs; otherwise the second
        // request could start another check.
        QVERIFY(!updater.canCheckForUpdates());
        // A second request while one runs starts nothing.
        updater.checkForUpdates();
        // The outcome is compared right after this wait, so it has to be shown no later than the
        // flag rises.
        QTRY_VERIFY_WITH_TIMEOUT(updater.canCheckForUpdates(), 15000);
        QCOMPARE(flag.size(), 2);
        QCOMPARE(driver.shown, QStringList{shown});
        // A single request shows that the second call was dropped, not queued.
        QCOMPARE(server.requested.size(), 1);
        // Among the rows, "newer" is the one that sets this. The notes are expected with their
        // markup removed.
        if (driver.offered) {
            QCOMPARE(driver.offered->releaseNotes, QStringLiteral("What is new in 0.2.0"));
            QCOMPARE(driver.offered->downloadLink,
                     QUrl(QStringLiteral("https://hushtone.app/download/0.2.0")));
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("unreachable") << QStringLiteral("unreachable");
        QTest::newRow("not found") << QStringLiteral("not found");
        QTest::newRow("untrusted certificate") << QStringLiteral("untrusted");
        QTest::newRow("redirect to http") << QStringLiteral("redirect");
        QTest::newRow("too large") << QStringLiteral("large");
    }

    // Shown in the window when the user asked, logged either way.
    void failures()
    {
        QFETCH(QString, why);
        LocalFeedServer server(m_serverCertificate, m_serverKey);
        LocalFeedServer plain;
        // Offers a very high version over plain HTTP, so following the redirect would show "found
        // 9.0" instead of a failure.
        plain.answers[QByteArrayLiteral("/appcast.xml")] = {200, feedOffering("9.0"), {}};
        server.answers[QByteArrayLiteral("/redirect")] = {
            302, {}, plain.url("/appcast.xml", "http").toUtf8()};
        // Sized from the framework's own limit, so the row keeps exceeding it by ten bytes if the
        // limit changes.
        server.answers[QByteArrayLiteral("/large")] = {
            200, QByteArray(AppcastUpdateFramework::maximumFeedBytes + 10, ' '), {}};
        // The "not found" and "untrusted" rows share /missing, a path with no prepared answer;
        // "unreachable" gets its own address below.
        QString feed = server.url(why == QLatin1String("redirect") ? "/redirect"
                                  : why == QLatin1String("large")  ? "/large"
                                                                   : "/missing");
        // Listening briefly obtains a free port from the system. The URL must be built while the
        // socket listens, since serverPort() is 0 afterwards; leaving the block closes the port,
        // so the connection is refused.
        if (why == QLatin1String("unreachable")) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            feed = QStringLiteral("https://127.0.0.1:%1/appcast.xml").arg(closed.serverPort());
        }
        RecordingDriver driver;
        LogCapture log;
        // For "untrusted" the system's default authorities stay in place, and the self-signed test
        // certificate is not among them.
        Updater updater(factory(feed, driver, why != QLatin1String("untrusted")));
        updater.checkForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(updater.canCheckForUpdates(), 15000);
        QCOMPARE(driver.shown, QStringList{QStringLiteral("failed")});
        QCOMPARE(log.errors.size(), 1);
        QVERIFY2(log.errors[0].startsWith(QStringLiteral("Updater: Update check of ")),
                 qPrintable(log.errors[0]));
        // Holds for each row, but matters for the redirect: the plain server must not even be
        // asked.
        QCOMPARE(plain.requested.size(), 0);
    }

    // An empty feed turns checking off silently, while an unsuitable address is logged once.
    // "http" is a placeholder, replaced in the test because the port is known only when the server
    // exists.
    void unusableFeed_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<bool>("logged");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("http") << QStringLiteral("http") << true;
        QTest::newRow("file") << QStringLiteral("file:///tmp/appcast.xml") << true;
    }

    // No check can ever start, and none is attempted in the background either.
    void unusableFeed()
    {
        QFETCH(QString, feed);
        QFETCH(bool, logged);
        LocalFeedServer plain;
        plain.answers[QByteArrayLiteral("/appcast.xml")] = {200, feedOffering("9.0"), {}};
        if (feed == QLatin1String("http"))
            feed = plain.url("/appcast.xml", "http");
        RecordingDriver driver;
        LogCapture log;
        // With a delay of 0ms a background check would be due at once, so the 200 ms wait below is
        // enough to expose one.
        Updater updater(factory(feed, driver, true, 0ms));
        QVERIFY(!updater.canCheckForUpdates());
        updater.checkForUpdates();
        QTest::qWait(200);
        // Counts connections rather than requests, so a connection that is opened and then dropped
        // fails too.
        QCOMPARE(plain.connections, 0);
        QVERIFY(driver.shown.isEmpty());
        QCOMPARE(log.errors.size(), logged ? 1 : 0);
    }

    // A scheduled check reminds gently; a skipped version is not offered again in the
    // background, but is when the user asks.
    void backgroundCheckAndSkip()
    {
        LocalFeedServer server(m_serverCertificate, m_serverKey);
        server.answers[QByteArrayLiteral("/appcast.xml")] = {200, feedOffering("0.3"), {}};
        RecordingDriver driver;
        driver.reply = UpdateUserDriver::Choice::skipThisVersion;
        {
            // The block ends the first updater as if the application had quit. The store outlives
            // it and carries the skipped version and the last check time to the next ones.
            Updater updater(factory(server.url("/appcast.xml"), driver, true, 0ms));
            QTRY_COMPARE_WITH_TIMEOUT(driver.shown, QStringList{QStringLiteral("reminder 0.3")},
                                      15000);
            // Lets the check finish before the updater is destroyed.
            QTRY_VERIFY(updater.canCheckForUpdates());
        }
        QCOMPARE(m_store->value(QString::fromLatin1(AppcastUpdateFramework::skippedVersionKey))
                     ->toString(),
                 QStringLiteral("0.3"));

        // Next run: the last check was just now, so the next one waits about a day.
        driver.shown.clear();
        // The first-check delay is 0ms again, yet the wait must come from the stored time of the
        // last check.
        Updater again(factory(server.url("/appcast.xml"), driver, true, 0ms, &m_lastFramework));
        QVERIFY(m_lastFramework->nextBackgroundCheckIn() > 23h);
        // The background reminder for 0.3 stays quiet: an earlier check.
        m_store->remove(QString::fromLatin1(AppcastUpdateFramework::lastCheckKey));
        Updater third(factory(server.url("/appcast.xml"), driver, true, 0ms, &m_lastFramework));
        // One request came from the first updater and one from the third. The second is still
        // alive, but its check is more than 23 hours away.
        QTRY_COMPARE_WITH_TIMEOUT(server.requested.size(), 2, 15000);
        QTRY_VERIFY(third.canCheckForUpdates());
        QVERIFY(driver.shown.isEmpty());

        // The same 0.3 that was just kept quiet is shown now, as "found" and not as a reminder.
        third.checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(driver.shown, QStringList{QStringLiteral("found 0.3")}, 15000);
    }

    void downloadOpensTheLink()
    {
        LocalFeedServer server(m_serverCertificate, m_serverKey);
        server.answers[QByteArrayLiteral("/appcast.xml")] = {200, feedOffering("1.0"), {}};
        RecordingDriver driver;
        driver.reply = UpdateUserDriver::Choice::download;
        Updater updater(factory(server.url("/appcast.xml"), driver));
        updater.checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, 15000);
        QCOMPARE(m_opened[0], QUrl(QStringLiteral("https://hushtone.app/download/1.0")));
        // Choosing to download must not mark the version as skipped.
        QVERIFY(!m_store->value(QString::fromLatin1(AppcastUpdateFramework::skippedVersionKey)));
    }

    // The flag follows the framework from its first value on; checks go through only
    // while the flag is up.
    void updaterMirrorsTheFramework()
    {
        // Set by the factory, which runs inside the Updater constructor. Ownership leaves with the
        // returned unique_ptr, so this pointer serves only for observing while the updater lives.
        FakeUpdateFramework *framework = nullptr;
        bool gentle = false;
        Updater updater([&framework, &gentle](const UpdateDriverDelegate &delegate) {
            gentle = delegate.supportsGentleScheduledUpdateReminders();
            auto made = std::make_unique<FakeUpdateFramework>();
            made->canCheck = true;
            framework = made.get();
            return std::unique_ptr<UpdateFramework>(std::move(made));
        });
        QVERIFY(gentle);
        QVERIFY(framework->started);
        QVERIFY(updater.canCheckForUpdates());
        QSignalSpy flag(&updater, &Updater::canCheckForUpdatesChanged);
        framework->setCanCheck(false);
        updater.checkForUpdates();
        QCOMPARE(framework->checks, 0);
        framework->setCanCheck(true);
        updater.checkForUpdates();
        // A count of one, not two, shows that the request made while the flag was down was dropped
        // and not kept for later.
        QCOMPARE(framework->checks, 1);
        QCOMPARE(flag.size(), 2);
    }

    // The window of a found update: notes as plain text, and each button answers once.
    void dialogAnswers_data()
    {
        // The window's buttons are looked up by this text, so it must equal the label exactly.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::newRow("download") << QStringLiteral("Download")
                                  << int(UpdateUserDriver::Choice::download);
        QTest::newRow("skip") << QStringLiteral("Skip This Version")
                              << int(UpdateUserDriver::Choice::skipThisVersion);
        QTest::newRow("later") << QStringLiteral("Remind Me Later")
                               << int(UpdateUserDriver::Choice::remindMeLater);
    }

    void dialogAnswers()
    {
        QFETCH(QString, button);
        QFETCH(int, choice);
        UpdateDialogDriver dialogs({});
        // A list, so that a second answer, for instance one sent when the window closes, would
        // show up.
        QList<int> answers;
        const AppcastItem update{QStringLiteral("2"), QStringLiteral("2.0"),
                                 QStringLiteral("<b>not markup</b>"),
                                 QUrl(QStringLiteral("https://hushtone.app"))};
        dialogs.showUpdateFound(update, QStringLiteral("0.1.0"),
                                [&answers](UpdateUserDriver::Choice c) { answers.append(int(c)); });
        // QPointer turns null when the dialog is deleted, which is what the wait after the click
        // looks for.
        QPointer<QDialog> window = dialogs.openDialog();
        QVERIFY(window);
        QCOMPARE(window->findChild<QPlainTextEdit *>()->toPlainText(),
                 QStringLiteral("<b>not markup</b>"));
        const auto buttons = window->findChildren<QPushButton *>();
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [&button](QPushButton *b) { return b->text() == button; });
        QVERIFY(found != buttons.end());
        (*found)->click();
        QTRY_VERIFY(!window);
        QCOMPARE(answers, QList<int>{choice});
    }

    // Without a notification area the reminder's window opens without taking the focus.
    void reminderWithoutNotifications()
    {
        QStringList notified;
        // Returning false reports that no notification could be shown, so the window has to open
        // at once.
        UpdateDialogDriver quiet([&notified](const QString &title, const QString &) {
            notified.append(title);
            return false;
        });
        const AppcastItem update{QStringLiteral("2"),
                                 QStringLiteral("2.0"),
                                 {},
                                 QUrl(QStringLiteral("https://hushtone.app"))};
        quiet.remindGently(update, QStringLiteral("0.1.0"), [](UpdateUserDriver::Choice) {});
        // The title uses the display version "2.0", not the internal version "2".
        QCOMPARE(notified, QStringList{QStringLiteral("Hushtone 2.0 is available")});
        QVERIFY(quiet.openDialog());
        QVERIFY(quiet.openDialog()->testAttribute(Qt::WA_ShowWithoutActivating));

        // Returning true means the notification was shown, so the window waits for
        // showPendingReminder() and then opens with normal activation.
        UpdateDialogDriver notifying([](const QString &, const QString &) { return true; });
        notifying.remindGently(update, QStringLiteral("0.1.0"), [](UpdateUserDriver::Choice) {});
        QVERIFY(!notifying.openDialog());
        notifying.showPendingReminder();
        QVERIFY(notifying.openDialog());
        QVERIFY(!notifying.openDialog()->testAttribute(Qt::WA_ShowWithoutActivating));
    }

private:
    // Returns a callable that builds the framework when the Updater invokes it. It copies the
    // configuration but refers to the driver, which must therefore outlive the Updater. The
    // default first delay of 24h keeps background checks out of tests that ask for a check
    // themselves.
    Updater::FrameworkFactory factory(const QString &feed, UpdateUserDriver &driver,
                                      bool trustServer = true,
                                      std::chrono::milliseconds firstCheck = 24h,
                                      AppcastUpdateFramework **made = nullptr)
    {
        AppcastUpdateFramework::Config config;
        config.feed = QUrl(feed);
        config.currentVersion = QStringLiteral("0.1.0");
        // Records the link, so no browser opens during the tests.
        config.openLink = [this](const QUrl &link) { m_opened.append(link); };
        config.firstCheckDelay = firstCheck;
        // Shorter than the 15-second waits in the tests, so a stalled transfer fails before the
        // wait gives up.
        config.transferTimeout = 10s;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the whole list of authorities, leaving the test certificate as the one
        // that is accepted.
        if (trustServer)
            tls.setCaCertificates({m_serverCertificate});
        config.tls = tls;
        return [this, config, &driver, made](const UpdateDriverDelegate &delegate) {
            auto framework =
                std::make_unique<AppcastUpdateFramework>(config, *m_store, driver, delegate);
            // Hands out a pointer without ownership; it is valid only while the Updater that
            // received the framework lives.
            if (made)
                *made = framework.get();
            return std::unique_ptr<UpdateFramework>(std::move(framework));
        };
    }

    // Declared before the store, so it is destroyed after it and the files are removed once the
    // store is gone.
    QTemporaryDir m_directory;
    QSslKey m_serverKey;
    QSslCertificate m_serverCertificate;
    std::unique_ptr<DefaultsStore> m_store;
    int m_storeNumber = 0;
    // Grows over the whole run, since init() renews just the store. downloadOpensTheLink() can
    // expect one entry because no other test answers an Updater with download.
    QList<QUrl> m_opened;
    AppcastUpdateFramework *m_lastFramework = nullptr;
};

// The included moc output is needed because the Q_OBJECT class is defined in a source file, not in
// a header.
QTEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
