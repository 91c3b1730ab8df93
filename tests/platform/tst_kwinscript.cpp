// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/linux/filters/KWinMonochromeFilter.h"
#include "platform/linux/frontmost/KWinScriptSource.h"
#include "support/CreatedNow.h"
#include "support/FrontmostReports.h"
#include "support/PrivateSession.h"
#include "support/VirtualKWin.h"
#include "ui/main/ErrorBanner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The installed KWin (5.27 on Debian 12, 6.x in sid) on its virtual backend with real
// Wayland clients, on the private session bus of run-in-session.sh.
namespace {
const QString one = QStringLiteral("org.example.One");
const QString two = QStringLiteral("org.example.Two");

// Has to match the path the source writes to; unloadsWhenDestroyed() checks the permissions and
// the removal of this file.
QString scriptPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/app.hushtone.Hushtone/kwin-focus.js");
}
} // namespace

// The tests share one KWin and depend on their order. The windows of One and Two opened by
// reportsEachApplicationChangeOnce() serve the tests after it, until resumesWhenKWinRestarts()
// takes them down with the compositor. endsWhenKWinLeaves() leaves no KWin running and so has to
// stay last.
class TestKWinScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void scriptTakesOnlyUniqueNames_data();
    void scriptTakesOnlyUniqueNames();
    void reportsEachApplicationChangeOnce();
    void replacesACopyAKilledRunLeft();
    void refusesReportsFromOthers();
    void followsKWin6Names();
    void monochromeFilterSaysWhyItIsUnavailable();
    void unloadsWhenDestroyed();
    void resumesWhenKWinRestarts();
    void endsWhenKWinLeaves();

private:
    std::unique_ptr<KWinScriptSource> createSource();

    VirtualKWin m_kwin{QStringLiteral(HUSHTONE_KWIN_TEST_CLIENT)};
    std::unique_ptr<DesktopEntryIndex> m_entries;
};

void TestKWinScript::initTestCase()
{
    QVERIFY(insidePrivateSession());
    // Both desktop entries are written before the index is created, so it can find them from the
    // start.
    QVERIFY(addDesktopEntry(one));
    QVERIFY(addDesktopEntry(two));
    m_entries = std::make_unique<DesktopEntryIndex>();
    // The spies need the type registered to record the signal's argument.
    qRegisterMetaType<std::optional<RunningApplication>>();
    const QString error = m_kwin.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestKWinScript::cleanupTestCase()
{
    m_kwin.stop();
}

// Gives null when no source could be made, after logging KWin's own output; each caller checks for
// that. The caller owns the source, and destroying it unloads the script.
std::unique_ptr<KWinScriptSource> TestKWinScript::createSource()
{
    std::unique_ptr<KWinScriptSource> source = createdNow<KWinScriptSource>(*m_entries);
    if (!source)
        qWarning("no source; KWin said:\n%s", qPrintable(m_kwin.log()));
    return source;
}

void TestKWinScript::scriptTakesOnlyUniqueNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("daemon's form") << QStringLiteral(":1.42") << true;
    // The D-Bus specification also allows letters, hyphens and underscores in a unique name, so
    // digits alone would be too strict.
    QTest::newRow("other daemons") << QStringLiteral(":abc-1.x_2.3") << true;
    QTest::newRow("well-known name") << QStringLiteral("org.example.Spy") << false;
    QTest::newRow("empty") << QString() << false;
    // A bus name needs at least two elements separated by a dot.
    QTest::newRow("no element") << QStringLiteral(":1") << false;
    // The name ends up between double quotes in the script, so a quote inside it would end the
    // string and let the rest run as code.
    QTest::newRow("ends the string") << QStringLiteral(":1.2\"; callDBus(\"x\")") << false;
    // A backslash at the end would escape the closing quote.
    QTest::newRow("escape") << QStringLiteral(":1.2\\") << false;
    // Either line would be a valid name by itself, so the check has to cover the whole text and
    // not stop at a line end.
    QTest::newRow("line break") << QStringLiteral(":1.2\n:1.3") << false;
    // D-Bus allows 255 characters in a name; this one has 303.
    QTest::newRow("too long") << QStringLiteral(":1.") + QString(300, u'1') << false;
}

void TestKWinScript::scriptTakesOnlyUniqueNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    const std::optional<QByteArray> text = KWinScriptSource::scriptText(name);
    QCOMPARE(text.has_value(), accepted);
    if (!text)
        return;
    // Both values must appear as quoted strings, and no placeholder of the form @NAME@ may be left
    // unfilled.
    QVERIFY(text->contains("\"" + name.toLatin1() + "\""));
    QVERIFY(text->contains("\"" + KWinScriptSource::callbackPath().toLatin1() + "\""));
    QVERIFY(
        !QRegularExpression(QStringLiteral("@[A-Z]+@")).match(QString::fromUtf8(*text)).hasMatch());
}

void TestKWinScript::reportsEachApplicationChangeOnce()
{
    std::unique_ptr<KWinScriptSource> source = createSource();
    QVERIFY(source);
    QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

    // Two windows of one application: the second one to appear takes focus, unreported.
    QProcess *oneClient = m_kwin.startClient(one, 2);
    QTRY_COMPARE_WITH_TIMEOUT(reportedIds(spy), QStringList({one}), 20000);
    // The process id ties the report to the client that was started, not just to an application of
    // that name.
    QCOMPARE(source->frontmostApplication()->pid, oneClient->processId());
    QProcess *twoClient = m_kwin.startClient(two, 1);
    QTRY_COMPARE_WITH_TIMEOUT(reportedIds(spy), QStringList({one, two}), 20000);
    QCOMPARE(source->frontmostApplication()->pid, twoClient->processId());

    // A window is addressed by its application's id and a number counted from 0, so One has
    // "org.example.One 0" and "org.example.One 1".
    QVERIFY(m_kwin.activate(one + QStringLiteral(" 0")));
    QTRY_COMPARE_WITH_TIMEOUT(reportedIds(spy), QStringList({one, two, one}), 10000);
    // Moving between One's windows says nothing; the switch to Two after it is reported
    // once, so nothing was said in between.
    QVERIFY(m_kwin.activate(one + QStringLiteral(" 1")));
    QVERIFY(m_kwin.activate(one + QStringLiteral(" 0")));
    QVERIFY(m_kwin.activate(two + QStringLiteral(" 0")));
    QTRY_COMPARE_WITH_TIMEOUT(reportedIds(spy), QStringList({one, two, one, two}), 10000);
    // A report held back for the settle time would arrive within twice that time, so the list is
    // compared once more afterwards.
    QTest::qWait(int(FrontmostApplicationReporter::noWindowSettleTime.count()) * 2);
    QCOMPARE(reportedIds(spy), QStringList({one, two, one, two}));
    // Two is left in front, and the next test expects to find it there.
    QCOMPARE(source->frontmostApplication()->bundleId, two);
}

void TestKWinScript::replacesACopyAKilledRunLeft()
{
    // The killed run's copy, and a script loaded after it: KWin then gives the next script
    // the number of the one loaded after.
    QTemporaryDir folder;
    const QString stale = folder.filePath(QStringLiteral("stale.js"));
    QFile file(stale);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("print('stale copy');\n");
    file.close();
    // The order matters: the copy under the source's own plugin name goes first and "later"
    // second, so the stale copy is not the last script loaded.
    for (const QString &name : {KWinScriptSource::pluginName(), QStringLiteral("later")}) {
        QVERIFY(VirtualKWin::scripting(QStringLiteral("loadScript"), {stale, name})
                    .arguments()
                    .value(0)
                    .toInt() >= 0);
        // Loading a script does not run it; that takes this separate call.
        QVERIFY(VirtualKWin::startScripts());
    }
    // Without this the test could pass with nothing there to replace.
    QVERIFY(VirtualKWin::isScriptLoaded(KWinScriptSource::pluginName()));

    std::unique_ptr<KWinScriptSource> source = createSource();
    QVERIFY(source);
    // The script reports the active window as soon as it runs, which may be before the
    // source is handed over.
    QTRY_COMPARE_WITH_TIMEOUT(
        source->frontmostApplication().value_or(RunningApplication{}).bundleId, std::optional(two),
        10000);
    // The spy is attached only once Two has been reported, so that first report cannot appear in
    // the list.
    QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);
    QVERIFY(m_kwin.activate(one + QStringLiteral(" 1")));
    // The stale copy only prints, so a report can come only from the script the source has loaded
    // in its place.
    QTRY_COMPARE_WITH_TIMEOUT(reportedIds(spy), QStringList({one}), 10000);
}

void TestKWinScript::refusesReportsFromOthers()
{
    std::unique_ptr<KWinScriptSource> source = createSource();
    QVERIFY(source);
    // Waits for the source's own first report, which would otherwise be counted by the spy, and
    // makes sure `before` is not empty.
    QTRY_VERIFY_WITH_TIMEOUT(source->frontmostApplication().has_value(), 10000);
    QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);
    const std::optional<RunningApplication> before = source->frontmostApplication();

    // A second connection has a unique name of its own, so its calls do not come from KWin's.
    QDBusConnection stranger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    // ignoreMessage() uses up one matching warning and failOnWarning() fails the test on a further
    // one: two reports are refused below, but only the first may be logged.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Refused a window report from :")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Refused a window report")));
    // One of the two is already in front, and accepting a claim for it would change nothing. The
    // other would show up in the spy, so both are tried.
    for (const QString &claimed : {one, two}) {
        // Asked from this process, the answer needs this event loop.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QDBusConnection::sessionBus().baseService(), KWinScriptSource::callbackPath(),
            KWinScriptSource::callbackInterface(), QStringLiteral("activeWindowChanged"));
        call.setArguments({claimed, claimed, claimed, 1});
        QDBusPendingCall pending = stranger.asyncCall(call);
        QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 5000);
        QCOMPARE(pending.error().name(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(source->frontmostApplication(), before);
}

void TestKWinScript::followsKWin6Names()
{
    std::unique_ptr<KWinScriptSource> source = createSource();
    QVERIFY(source);
    QTRY_VERIFY_WITH_TIMEOUT(source->frontmostApplication().has_value(), 10000);
    // The source stays and keeps listening, but its script is taken away, so any report below
    // comes from the wrapped copy.
    QVERIFY(VirtualKWin::scripting(QStringLiteral("unloadScript"), {KWinScriptSource::pluginName()})
                .arguments()
                .value(0)
                .toBool());
    QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

    // The same script where the workspace has only KWin 6's names for the signal and the
    // property, backed by the running KWin's own: KWin 5's on Debian 12; on KWin 6, which has
    // only the new names, the wrapper just hides anything else.
    const std::optional<QByteArray> text =
        KWinScriptSource::scriptText(QDBusConnection::sessionBus().baseService());
    // The script is addressed to this process's session bus connection, the one the source
    // receives its reports on.
    QVERIFY(text);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("kwin6.js")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The function's parameter hides KWin's global `workspace` from the script, which then sees
    // just the two members given at the end. On KWin 5 these fall back to clientActivated and
    // activeClient.
    file.write("(function (workspace) {\n" + *text +
               "})({ windowActivated: workspace.windowActivated || workspace.clientActivated,\n"
               "     get activeWindow() {\n"
               "         return workspace.activeWindow !== undefined ? workspace.activeWindow\n"
               "                                                     : workspace.activeClient;\n"
               "     } });\n");
    // Closing writes out buffered text, so KWin reads the script in full.
    file.close();
    QVERIFY(VirtualKWin::scripting(QStringLiteral("loadScript"),
                                   {file.fileName(), QStringLiteral("kwin6-names")})
                .arguments()
                .value(0)
                .toInt() >= 0);
    QVERIFY(VirtualKWin::startScripts());

    // Starts from whichever application is in front, so that the first activation is a real
    // change. With One in front, `other` is Two and the spy reads Two, then Two and One.
    const QString front = source->frontmostApplication()->bundleId.value_or(QString());
    const QString other = front == one ? two : one;
    QVERIFY(m_kwin.activate(other + QStringLiteral(" 0")));
    QTRY_COMPARE_WITH_TIMEOUT(reportedIds(spy), QStringList({other}), 10000);
    QVERIFY(m_kwin.activate(front + QStringLiteral(" 0")));
    QTRY_COMPARE_WITH_TIMEOUT(reportedIds(spy), QStringList({other, front}), 10000);
    // This copy was loaded under another name than the source's, so it has to be unloaded by hand;
    // it would otherwise go on reporting to this connection during later tests.
    VirtualKWin::scripting(QStringLiteral("unloadScript"), {QStringLiteral("kwin6-names")});
}

// Without a GPU the real KWin composites with QPainter, which cannot run the colour-blindness
// correction: from 6.6 on the filter is turned down for that, before then for KWin's version,
// and either way the log says why.
void TestKWinScript::monochromeFilterSaysWhyItIsUnavailable()
{
    const QDBusMessage information = callBounded(
        QDBusConnection::sessionBus(), QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
        QStringLiteral("org.kde.KWin"), QStringLiteral("supportInformation"));
    // KWin's version is taken from its support text by the same function the filter offers, so the
    // expected reason follows from the KWin that is installed.
    const std::optional<QVersionNumber> version =
        KWinMonochromeFilter::reportedVersion(information.arguments().value(0).toString());
    QVERIFY(version);
    // With 5.27 this is false: tooOld is expected, and the banner has to mention version 6.6. With
    // 6.6.0 it is true, and needsOpenGL and "OpenGL" are expected.
    const bool recent = *version >= KWinMonochromeFilter::minimumVersion();
    QTemporaryDir folder;
    DefaultsStore store(folder.filePath(QStringLiteral("hushtone.ini")));
    const auto probe = KWinMonochromeFilter::probe(store);
    QVERIFY(!probe.filter);
    QCOMPARE(probe.unavailable,
             recent ? FilterUnavailability::needsOpenGL : FilterUnavailability::tooOld);
    const QString why =
        recent ? QStringLiteral("KWin cannot run its colour-blindness correction effect here")
               : QStringLiteral("KWin %1 has no monochrome filter; it needs 6.6 or newer")
                     .arg(version->toString());
    QVERIFY2(probe.detail.startsWith(why), qPrintable(probe.detail));
    // With no other filter in this session, the banner tells the same reason in its words.
    const DisplayFilterChoice choice = chooseDisplayFilter(store);
    QVERIFY(!choice.backend);
    const QString banner = ErrorBanner::switchFailureText(choice.candidates);
    QVERIFY2(banner.contains(recent ? QLatin1String("OpenGL") : QLatin1String("version 6.6")),
             qPrintable(banner));
}

void TestKWinScript::unloadsWhenDestroyed()
{
    std::unique_ptr<KWinScriptSource> source = createSource();
    QVERIFY(source);
    // Makes sure there is something to unload, or the check after the reset would prove nothing.
    QVERIFY(VirtualKWin::isScriptLoaded(KWinScriptSource::pluginName()));
    // The script names this connection; only the user may read or change it.
    QCOMPARE(QFileInfo(scriptPath()).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QCOMPARE(QFileInfo(QFileInfo(scriptPath()).path()).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                 QFile::WriteUser | QFile::ExeUser);

    source.reset();
    // KWin may handle the unloading after the destructor has returned, so this is waited for; the
    // file has to be gone by the time the script is.
    QTRY_VERIFY_WITH_TIMEOUT(!VirtualKWin::isScriptLoaded(KWinScriptSource::pluginName()), 5000);
    QVERIFY(!QFile::exists(scriptPath()));
}

void TestKWinScript::resumesWhenKWinRestarts()
{
    std::unique_ptr<KWinScriptSource> source = createSource();
    QVERIFY(source);
    QTRY_VERIFY_WITH_TIMEOUT(source->frontmostApplication().has_value(), 10000);

    // The test also fails if this warning does not come, so the source has to say that it lost
    // KWin.
    QTest::ignoreMessage(QtWarningMsg, "KWin left the session bus; no frontmost application");
    m_kwin.crash();
    QTRY_VERIFY_WITH_TIMEOUT(!source->frontmostApplication(), 10000);
    // The clients went with the compositor; the restarted one gets a new window.
    const QString error = m_kwin.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // No new source is created: the existing one has to notice the restarted KWin and load its
    // script there again.
    QTRY_VERIFY_WITH_TIMEOUT(VirtualKWin::isScriptLoaded(KWinScriptSource::pluginName()), 10000);
    QProcess *client = m_kwin.startClient(one, 1);
    // One was an application before the crash as well, so only the new client's process id shows
    // that the report is about the new window. The source can have no application in the meantime,
    // which is tested before it is read.
    QTRY_VERIFY_WITH_TIMEOUT(source->frontmostApplication() &&
                                 source->frontmostApplication()->pid == client->processId(),
                             20000);
    QCOMPARE(source->frontmostApplication()->bundleId, one);
}

void TestKWinScript::endsWhenKWinLeaves()
{
    std::unique_ptr<KWinScriptSource> source = createSource();
    QVERIFY(source);
    QTRY_VERIFY_WITH_TIMEOUT(source->frontmostApplication().has_value(), 10000);
    QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

    QTest::ignoreMessage(QtWarningMsg, "KWin left the session bus; no frontmost application");
    // The line before allows one such warning; a second one fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("KWin left")));
    // Tells when the news of KWin's leaving has reached this connection, so the source's reaction
    // is timed from there.
    QDBusServiceWatcher watcher(QStringLiteral("org.kde.KWin"), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForUnregistration);
    QSignalSpy gone(&watcher, &QDBusServiceWatcher::serviceUnregistered);
    // Killed, so that KWin does not move focus on its way out.
    m_kwin.crash();
    // The source hears of it from the same message as this watcher.
    QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    // Lets events still queued run, so that a second report would be counted by the last check.
    QCoreApplication::processEvents();
    QVERIFY(!createdNow<KWinScriptSource>(*m_entries));
    // Some other program under KWin's name, without its scripting interface.
    QDBusConnection impostor =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    // The name now has an owner again, so the null result below shows that an owned name is not
    // enough to get a source.
    QVERIFY(ownBusName(impostor, QStringLiteral("org.kde.KWin")));
    QVERIFY(!createdNow<KWinScriptSource>(*m_entries));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    source.reset();
    // Destroying a source whose KWin has already gone must not report the loss again. The spy
    // keeps its count after the source is destroyed.
    QCOMPARE(spy.count(), 1);
}

// Creates only a QCoreApplication: the windows belong to separate client processes, and the test
// itself needs just an event loop for D-Bus.
QTEST_GUILESS_MAIN(TestKWinScript)
#include "tst_kwinscript.moc"
