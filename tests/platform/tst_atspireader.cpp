// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/Browser.h"
#include "browsers/ReaderStatus.h"
#include "platform/linux/atspi/AccessibilitySwitch.h"
#include "platform/linux/atspi/AtspiBus.h"
#include "platform/linux/atspi/AtspiFrontTabBackend.h"
#include "support/BrowserSession.h"
#include "support/LogCapture.h"

#include <atomic>
#include <atspi/atspi-constants.h>
#include <csignal>
#include <QElapsedTimer>
#include <QTest>

using Kind = BrowserSession::Kind;

namespace {

// Only the longest wait for a browser; a loaded machine under ThreadSanitizer has taken
// Firefox over 20 s to join the accessibility bus.
constexpr int browserTimeoutMs = 60000;

Browser browser(const QString &bundleId)
{
    return *browserForBundleId(bundleId);
}

Browser browserOf(Kind kind)
{
    return browser(kind == Kind::chromium ? QStringLiteral("chromium")
                                          : QStringLiteral("firefox-esr"));
}

// The title pattern of a browser's window showing one of the fixture pages.
QString windowPattern(Kind kind, const QString &pageTitle)
{
    return QStringLiteral("^Hushtone %1 .*%2$").arg(pageTitle, BrowserSession::browserName(kind));
}

FrontTabReply address(const QString &url)
{
    return {std::nullopt, ReaderStatus::ok, url};
}

// Types the address into the front window's address bar; Delete drops what the bar's
// completion added after the typed text.
bool openInAddressBar(const QString &url)
{
    return BrowserSession::pressKeys(QStringLiteral("ctrl+l")) && BrowserSession::typeText(url) &&
           BrowserSession::pressKeys(QStringLiteral("Delete Return"));
}

FrontTabReply sendError(ReaderStatus status)
{
    return {status, ReaderStatus::ok, std::nullopt};
}

} // namespace

Q_DECLARE_METATYPE(Kind)

char *toString(const FrontTabReply &reply)
{
    return QTest::toString(QStringLiteral("send error %1, reply error %2, text %3")
                               .arg(reply.sendError
                                        ? QString::number(loggedNumber(*reply.sendError))
                                        : QStringLiteral("none"))
                               .arg(loggedNumber(reply.replyError))
                               .arg(reply.text.value_or(QStringLiteral("none"))));
}

// Runs against Debian's Chromium and Firefox ESR in the private session. The browsers start
// once, and the cases run in this order: first with the accessibility switch off, with a
// Chromium started before it was turned on; then, with the switch on, against fresh browsers.
class TestAtspiReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void switchedOffNeedsConsent();
    void declinedConsentHoldsUntilTheUserAsksAgain();
    void allowedConsentTurnsTheSwitchOn();
    void browserNotRunning();
    void chromiumBuildsPageTreesOnFirstUse();
    void frontTabAddress_data() { browserRows(); }
    void frontTabAddress();
    void switchTurnedOffElsewhere();
    void secondTabAndSwitch_data() { browserRows(); }
    void secondTabAndSwitch();
    void twoWindows_data() { browserRows(); }
    void twoWindows();
    void noActiveWindow_data() { browserRows(); }
    void noActiveWindow();
    void frozenBrowserTimesOut_data() { browserRows(); }
    void frozenBrowserTimesOut();

private:
    void browserRows();
    void startBrowsers();
    QString window(Kind kind, const QString &pageTitle);
    bool openInTheNewFront(Kind kind, const QString &url);
    qint64 pidOf(Kind kind) const { return kind == Kind::chromium ? m_chromiumPid : m_firefoxPid; }

    BrowserSession m_session;
    qint64 m_earlyChromiumPid = 0;
    qint64 m_earlyFirefoxPid = 0;
    qint64 m_chromiumPid = 0;
    qint64 m_firefoxPid = 0;
    // Counted on the reader's thread. Declared before the reader: it is set before the
    // reader's thread starts and outlives that thread.
    std::atomic<int> m_tabChanges{0};
    AtspiFrontTabBackend m_reader{[](const Browser &) { return true; }};
};

void TestAtspiReader::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("needs the private session of run-in-session.sh");
    QVERIFY2(m_session.startAccessibilityBus(), qPrintable(m_session.error()));
    QVERIFY2(m_session.startWindowManager(), qPrintable(m_session.error()));
    QVERIFY2(m_session.startPageServer(), qPrintable(m_session.error()));
    QCOMPARE(AccessibilitySwitch::isEnabled(), std::optional<bool>(false));

    m_earlyChromiumPid =
        m_session.startBrowser(Kind::chromium, m_session.pageUrl(QStringLiteral("early.html")));
    QVERIFY(m_earlyChromiumPid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        !BrowserSession::windowsNamed(windowPattern(Kind::chromium, QStringLiteral("Early")))
             .isEmpty(),
        browserTimeoutMs);
    m_earlyFirefoxPid =
        m_session.startBrowser(Kind::firefox, m_session.pageUrl(QStringLiteral("early.html")));
    QVERIFY(m_earlyFirefoxPid > 0);
    QVERIFY(!window(Kind::firefox, QStringLiteral("Early")).isEmpty());
    QVERIFY(m_session.startOtherWindow(QStringLiteral("hushtone-other-window")));
    m_reader.setTabChangeListener([this] { ++m_tabChanges; });
}

void TestAtspiReader::switchedOffNeedsConsent()
{
    AtspiFrontTabBackend neverAsked{[](const Browser &) {
        qFatal("asked without being told to");
        return false;
    }};
    const Browser chromium = browser(QStringLiteral("chromium"));
    QCOMPARE(neverAsked.requestFrontTabAddress(chromium, m_earlyChromiumPid),
             sendError(ReaderStatus::consentRequired));
    QCOMPARE(neverAsked.determinePermission(chromium, {m_earlyChromiumPid}, false),
             ReaderStatus::consentRequired);
    QCOMPARE(neverAsked.determinePermission(browser(QStringLiteral("firefox")), {}, false),
             ReaderStatus::consentRequired);
    QCOMPARE(AccessibilitySwitch::isEnabled(), std::optional<bool>(false));
}

void TestAtspiReader::declinedConsentHoldsUntilTheUserAsksAgain()
{
    int asked = 0;
    AtspiFrontTabBackend declining{[&asked](const Browser &) {
        ++asked;
        return false;
    }};
    const Browser chromium = browser(QStringLiteral("chromium"));
    QCOMPARE(declining.determinePermission(chromium, {m_earlyChromiumPid}, true),
             ReaderStatus::notPermitted);
    QCOMPARE(declining.determinePermission(chromium, {m_earlyChromiumPid}, false),
             ReaderStatus::notPermitted);
    QCOMPARE(declining.requestFrontTabAddress(chromium, m_earlyChromiumPid),
             sendError(ReaderStatus::notPermitted));
    QCOMPARE(asked, 1);
    // Asking again is the user's own request: the question comes back.
    QCOMPARE(declining.determinePermission(browser(QStringLiteral("firefox")), {}, true),
             ReaderStatus::notPermitted);
    QCOMPARE(asked, 2);
    QCOMPARE(AccessibilitySwitch::isEnabled(), std::optional<bool>(false));
}

void TestAtspiReader::allowedConsentTurnsTheSwitchOn()
{
    LogCapture log;
    QList<QString> askedFor;
    AtspiFrontTabBackend allowing{[&askedFor](const Browser &asking) {
        askedFor.append(asking.name);
        return true;
    }};
    const Browser chromium = browser(QStringLiteral("chromium"));
    // Chromium decided at start-up that nobody reads it: it has no tree to offer until it
    // is restarted, which the log says once.
    QCOMPARE(allowing.determinePermission(chromium, {m_earlyChromiumPid}, true),
             ReaderStatus::browserNotAccessible);
    QCOMPARE(askedFor, QList<QString>{QStringLiteral("Chromium")});
    QCOMPARE(AccessibilitySwitch::isEnabled(), std::optional<bool>(true));
    QCOMPARE(allowing.requestFrontTabAddress(chromium, m_earlyChromiumPid),
             sendError(ReaderStatus::browserNotAccessible));
    QCOMPARE(allowing.determinePermission(chromium, {m_earlyChromiumPid}, false),
             ReaderStatus::browserNotAccessible);
    QCOMPARE(log.errors.size(), 1);
    QVERIFY2(log.errors.constFirst().startsWith(
                 QLatin1String("BrowserURLReader: Chromium must be restarted")),
             qPrintable(log.errors.constFirst()));
    // Firefox joins the bus by itself once the switch is on, as its window next comes to the
    // front: the other window took the front from it at the start, so it is brought back, as
    // the user does on the way to the site.
    const Browser firefox = browser(QStringLiteral("firefox-esr"));
    QVERIFY(BrowserSession::activateWindow(window(Kind::firefox, QStringLiteral("Early"))));
    QTRY_COMPARE_WITH_TIMEOUT(allowing.determinePermission(firefox, {m_earlyFirefoxPid}, true),
                              ReaderStatus::ok, browserTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(allowing.requestFrontTabAddress(firefox, m_earlyFirefoxPid),
                              address(m_session.pageUrl(QStringLiteral("early.html"))),
                              browserTimeoutMs);
    QCOMPARE(log.errors.size(), 1);
    // Once the switch is on, nobody is asked again.
    QCOMPARE(allowing.determinePermission(browser(QStringLiteral("firefox")), {}, true),
             ReaderStatus::processNotRunning);
    QCOMPARE(askedFor.size(), 1);

    m_session.stopBrowser(m_earlyChromiumPid);
    m_session.stopBrowser(m_earlyFirefoxPid);
    startBrowsers();
}

void TestAtspiReader::startBrowsers()
{
    m_chromiumPid =
        m_session.startBrowser(Kind::chromium, m_session.pageUrl(QStringLiteral("one.html")));
    m_firefoxPid =
        m_session.startBrowser(Kind::firefox, m_session.pageUrl(QStringLiteral("one.html")));
    QVERIFY(m_chromiumPid > 0);
    QVERIFY(m_firefoxPid > 0);
    for (const Kind kind : {Kind::chromium, Kind::firefox})
        QTRY_VERIFY_WITH_TIMEOUT(
            m_reader.determinePermission(browserOf(kind), {pidOf(kind)}, false) == ReaderStatus::ok,
            browserTimeoutMs);
}

// Opens the address in the tab or window that has just come to the front, until the reader
// reads it there. On a loaded machine the browser may not take keys yet when it shows the new
// tab, and what was typed before is lost, so it is typed again after a while.
bool TestAtspiReader::openInTheNewFront(Kind kind, const QString &url)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < browserTimeoutMs) {
        if (!openInAddressBar(url))
            return false;
        if (QTest::qWaitFor(
                [&] {
                    return m_reader.requestFrontTabAddress(browserOf(kind), pidOf(kind)) ==
                           address(url);
                },
                10000))
            return true;
    }
    return false;
}

void TestAtspiReader::browserNotRunning()
{
    // Brave is not installed here; a process that has ended is as good as none.
    const Browser brave = browser(QStringLiteral("brave-browser"));
    QCOMPARE(m_reader.determinePermission(brave, {}, false), ReaderStatus::processNotRunning);
    QCOMPARE(m_reader.requestFrontTabAddress(brave, 0), sendError(ReaderStatus::processNotRunning));
    QCOMPARE(m_reader.requestFrontTabAddress(brave, m_earlyChromiumPid),
             sendError(ReaderStatus::processNotRunning));
}

void TestAtspiReader::chromiumBuildsPageTreesOnFirstUse()
{
    // As users start it: Chromium exposes its windows at once and their pages only once an
    // assistive tool has shown interest; the reads before that find no page.
    const qint64 pid = m_session.startBrowser(
        Kind::chromium, m_session.pageUrl(QStringLiteral("lazy.html")), false);
    QVERIFY(pid > 0);
    const QString lazy = window(Kind::chromium, QStringLiteral("Lazy"));
    QVERIFY(BrowserSession::activateWindow(lazy));
    const Browser chromium = browser(QStringLiteral("chromium"));
    const FrontTabReply expected = address(m_session.pageUrl(QStringLiteral("lazy.html")));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(chromium, pid),
                              address(m_session.pageUrl(QStringLiteral("lazy.html"))),
                              browserTimeoutMs);
    m_session.stopBrowser(pid);
}

void TestAtspiReader::browserRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("chromium") << Kind::chromium;
    QTest::newRow("firefox") << Kind::firefox;
}

QString TestAtspiReader::window(Kind kind, const QString &pageTitle)
{
    QStringList windows;
    const bool found = QTest::qWaitFor(
        [&] {
            windows = BrowserSession::windowsNamed(windowPattern(kind, pageTitle));
            return !windows.isEmpty();
        },
        browserTimeoutMs);
    return found ? windows.constLast() : QString();
}

void TestAtspiReader::frontTabAddress()
{
    QFETCH(Kind, kind);
    const Browser reading = browserOf(kind);
    const QString one = window(kind, QStringLiteral("One"));
    QVERIFY(!one.isEmpty());
    QVERIFY(BrowserSession::activateWindow(one));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)),
                              address(m_session.pageUrl(QStringLiteral("one.html"))),
                              browserTimeoutMs);
    // Without the window's process the browser is found by its name.
    QCOMPARE(m_reader.requestFrontTabAddress(reading, 0),
             address(m_session.pageUrl(QStringLiteral("one.html"))));

    // The search for a showing document, used where a window names no embedded document,
    // finds the same document.
    const std::optional<AtspiBus> bus = AtspiBus::connect(*AccessibilitySwitch::busAddress());
    QVERIFY(bus);
    std::optional<AtspiObject> activeWindow;
    for (const AtspiObject &application : bus->applications().value) {
        if (bus->processId(application.service).value != pidOf(kind))
            continue;
        for (const AtspiObject &frame : bus->children(application).value) {
            if ((bus->states(frame).value >> ATSPI_STATE_ACTIVE) & 1u)
                activeWindow = frame;
        }
    }
    QVERIFY(activeWindow);
    const AtspiReply<QList<AtspiObject>> documents = bus->showingWebDocuments(*activeWindow);
    QVERIFY(documents.ok());
    QCOMPARE(documents.value.size(), 1);
    QCOMPARE(bus->documentAttribute(documents.value.constFirst(), reading.urlProperty).value,
             m_session.pageUrl(QStringLiteral("one.html")));
    AtspiBus(*bus).disconnect();
}

// The switch is kept between reads; the desktop's settings turning it off still end the
// reading at once, and turning it on again resumes it.
void TestAtspiReader::switchTurnedOffElsewhere()
{
    const Browser chromium = browserOf(Kind::chromium);
    const QString one = window(Kind::chromium, QStringLiteral("One"));
    QVERIFY(BrowserSession::activateWindow(one));
    const FrontTabReply reading = address(m_session.pageUrl(QStringLiteral("one.html")));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(chromium, m_chromiumPid), reading,
                              browserTimeoutMs);

    QVERIFY(AccessibilitySwitch::setEnabled(false));
    QTRY_COMPARE(m_reader.requestFrontTabAddress(chromium, m_chromiumPid),
                 sendError(ReaderStatus::consentRequired));
    QCOMPARE(m_reader.determinePermission(chromium, {m_chromiumPid}, false),
             ReaderStatus::consentRequired);
    QVERIFY(AccessibilitySwitch::setEnabled(true));
    QTRY_COMPARE(m_reader.requestFrontTabAddress(chromium, m_chromiumPid), reading);
}

void TestAtspiReader::secondTabAndSwitch()
{
    QFETCH(Kind, kind);
    const Browser reading = browserOf(kind);
    const QString one = m_session.pageUrl(QStringLiteral("one.html"));
    const QString two = m_session.pageUrl(QStringLiteral("two.html?tab=2#second"));
    QVERIFY(BrowserSession::activateWindow(window(kind, QStringLiteral("One"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(one),
                              browserTimeoutMs);

    int changes = m_tabChanges;
    QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+t")));
    QTRY_VERIFY_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)) != address(one),
                             browserTimeoutMs);
    QVERIFY(openInTheNewFront(kind, two));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(two),
                              browserTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_tabChanges > changes, browserTimeoutMs);

    changes = m_tabChanges;
    QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+Page_Up")));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(one),
                              browserTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_tabChanges > changes, browserTimeoutMs);

    QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+Page_Down")));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(two),
                              browserTimeoutMs);
    QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+w")));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(one),
                              browserTimeoutMs);
}

void TestAtspiReader::twoWindows()
{
    QFETCH(Kind, kind);
    const Browser reading = browserOf(kind);
    const QString one = m_session.pageUrl(QStringLiteral("one.html"));
    const QString three = m_session.pageUrl(QStringLiteral("three.html"));
    const QString first = window(kind, QStringLiteral("One"));
    QVERIFY(BrowserSession::activateWindow(first));
    QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+n")));
    QTRY_VERIFY_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)) != address(one),
                             browserTimeoutMs);
    QVERIFY(openInTheNewFront(kind, three));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(three),
                              browserTimeoutMs);

    const int changes = m_tabChanges;
    QVERIFY(BrowserSession::activateWindow(first));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(one),
                              browserTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_tabChanges > changes, browserTimeoutMs);

    const QString second = window(kind, QStringLiteral("Three"));
    QVERIFY(BrowserSession::activateWindow(second));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(reading, pidOf(kind)), address(three),
                              browserTimeoutMs);
    QVERIFY(BrowserSession::pressKeys(QStringLiteral("ctrl+w")));
    QTRY_VERIFY_WITH_TIMEOUT(
        BrowserSession::windowsNamed(windowPattern(kind, QStringLiteral("Three"))).isEmpty(),
        browserTimeoutMs);
}

void TestAtspiReader::noActiveWindow()
{
    QFETCH(Kind, kind);
    const QStringList other =
        BrowserSession::windowsNamed(QStringLiteral("^hushtone-other-window$"));
    QVERIFY(!other.isEmpty());
    QVERIFY(BrowserSession::activateWindow(other.constFirst()));
    const FrontTabReply noWindow{std::nullopt, ReaderStatus::noSuchObject, std::nullopt};
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(browserOf(kind), pidOf(kind)),
                              noWindow, browserTimeoutMs);
}

void TestAtspiReader::frozenBrowserTimesOut()
{
    QFETCH(Kind, kind);
    // A browser that does not answer holds the reader for the reply timeout, not longer.
    QVERIFY(::kill(pid_t(pidOf(kind)), SIGSTOP) == 0);
    const FrontTabReply reply = m_reader.requestFrontTabAddress(browserOf(kind), pidOf(kind));
    // The other browser, asked meanwhile, still answers (it has no active window).
    const Kind other = kind == Kind::chromium ? Kind::firefox : Kind::chromium;
    const FrontTabReply otherReply =
        m_reader.requestFrontTabAddress(browserOf(other), pidOf(other));
    QVERIFY(::kill(pid_t(pidOf(kind)), SIGCONT) == 0);
    QCOMPARE(reply, sendError(ReaderStatus::timedOut));
    const FrontTabReply noWindow{std::nullopt, ReaderStatus::noSuchObject, std::nullopt};
    QCOMPARE(otherReply, noWindow);
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.requestFrontTabAddress(browserOf(kind), pidOf(kind)),
                              noWindow, browserTimeoutMs);
}

QTEST_GUILESS_MAIN(TestAtspiReader)
#include "tst_atspireader.moc"
