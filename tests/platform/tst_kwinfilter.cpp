// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/filters/DisplayFilterBackends.h"
#include "platform/linux/filters/KWinMonochromeFilter.h"
#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs against a stand-in KWin (fake_kwin) on the private session bus of run-in-session.sh.
namespace {
const QString kwinService = QStringLiteral("org.kde.KWin");
const QString effect = QStringLiteral("colorblindnesscorrection");

const QByteArray usersKwinrc = "[$Version]\nupdate_info=kwin.upd:replace-scalein\n\n"
                               "[Effect-colorblindnesscorrection]\nIntensity=0.5\nMode=1\n\n"
                               "[Plugins]\nblurEnabled=true\n\n"
                               "# a comment the user wrote\n[Windows]\nFocusPolicy=ClickToFocus\n";

QString kwinrcPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kwinrc");
}

// A missing or unreadable file reads as empty, which cannot equal the non-empty texts the tests
// compare it with.
QByteArray readKwinrc()
{
    QFile file(kwinrcPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed on return, so the text is in place before a fake KWin is started. A failed
// QVERIFY leaves only this helper, not the test that called it.
void writeKwinrc(const QByteArray &text)
{
    QFile file(kwinrcPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// An error or a timeout gives an invalid QVariant, which then reads as an empty string, an empty
// list or false.
QVariant askFake(const QString &method, const QVariantList &arguments = {})
{
    const QDBusMessage reply =
        callBounded(QDBusConnection::sessionBus(), kwinService, QStringLiteral("/Effects"),
                    QStringLiteral("org.kde.kwin.Effects"), method, arguments);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
}
} // namespace

// Each test starts its own fake KWin with the switches it needs and opens its store from the same
// path, so two stores opened in one test share what was saved to that file.
class TestKWinFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void versionGate_data();
    void versionGate();
    void unavailableWithoutKWin();
    void unavailableWhereKWinCannotRunTheEffect();
    void switchesTheMonochromeMode();
    void keepsAnEffectTheUserEnabled();
    void restoresAfterACrash();
    void refusedSwitchReadsBackOff();
    void hungKWinCostsOneBoundedWait();
    void hungVersionQueryMeansUnavailable();
    void resolverPrefersGnomeThenKWin();

private:
    void startFake(const QStringList &arguments);
    void stopFake();
    QString storePath() const { return m_storeDirectory.filePath(QStringLiteral("hushtone.ini")); }

    QProcess m_fake;
    QTemporaryDir m_storeDirectory;
};

void TestKWinFilter::initTestCase()
{
    // init() deletes kwinrc from the configuration folder. Qt Test runs no test, and so no init(),
    // once this check has failed, which keeps a real session's file from being removed.
    QVERIFY(insidePrivateSession());
}

void TestKWinFilter::init()
{
    // Runs before each test and each data row, so settings saved by one cannot be restored by the
    // next.
    QFile::remove(kwinrcPath());
    QFile::remove(storePath());
}

void TestKWinFilter::cleanup()
{
    stopFake();
}

void TestKWinFilter::startFake(const QStringList &arguments)
{
    m_fake.setProcessChannelMode(QProcess::ForwardedChannels);
    m_fake.start(QStringLiteral(FAKE_KWIN_PATH), arguments);
    QVERIFY(m_fake.waitForStarted());
    // The wait ends either way: when the bus names this very process as the owner, or when the
    // process has exited, so an early exit does not cost the full 10 seconds. The check after it
    // tells the two apart.
    QTRY_VERIFY_WITH_TIMEOUT(busNameOwner(kwinService) == m_fake.processId() ||
                                 m_fake.state() == QProcess::NotRunning,
                             10000);
    QVERIFY2(m_fake.state() == QProcess::Running, "fake_kwin did not keep org.kde.KWin");
}

void TestKWinFilter::stopFake()
{
    if (m_fake.state() == QProcess::NotRunning)
        return;
    m_fake.kill();
    m_fake.waitForFinished();
    // The bus drops the name a moment after the process ends. Without this wait the next test
    // could still find a KWin, which unavailableWithoutKWin() must not.
    QTRY_VERIFY_WITH_TIMEOUT(!nameHasOwner(QDBusConnection::sessionBus(), kwinService), 10000);
}

void TestKWinFilter::versionGate_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("available");
    QTest::newRow("6.6.0") << "6.6.0" << true;
    // QVersionNumber ranks 6.6 below 6.6.0, so a version without a third part is a case of its own
    // at the limit.
    QTest::newRow("6.6") << "6.6" << true;
    // As text "6.10.1" sorts before "6.6"; as numbers 10 is above 6.
    QTest::newRow("6.10.1 compares as numbers") << "6.10.1" << true;
    QTest::newRow("7.0.0") << "7.0.0" << true;
    QTest::newRow("6.5.91 beta") << "6.5.91" << false;
    QTest::newRow("5.27.11") << "5.27.11" << false;
    QTest::newRow("no version") << "unknown" << false;
}

void TestKWinFilter::versionGate()
{
    QFETCH(QString, version);
    QFETCH(bool, available);
    startFake({QStringLiteral("--version"), version});
    DefaultsStore store(storePath());
    const auto filter = KWinMonochromeFilter::create(store);
    QCOMPARE(bool(filter), available);
    if (filter)
        QCOMPARE(filter->name(), QStringLiteral("KDE Plasma"));
}

void TestKWinFilter::unavailableWithoutKWin()
{
    DefaultsStore store(storePath());
    QVERIFY(!KWinMonochromeFilter::create(store));
}

void TestKWinFilter::unavailableWhereKWinCannotRunTheEffect()
{
    startFake({QStringLiteral("--no-opengl")});
    DefaultsStore store(storePath());
    const auto probe = KWinMonochromeFilter::probe(store);
    QVERIFY(!probe.filter);
    QCOMPARE(probe.unavailable, FilterUnavailability::needsOpenGL);
    QVERIFY2(probe.detail.contains(QRegularExpression(QStringLiteral(
                 "KWin cannot run its colour-blindness correction effect here.*OpenGL"))),
             qPrintable(probe.detail));
    // Shows that KWin itself was asked about the effect, so the reason given is its answer.
    QVERIFY(askFake(QStringLiteral("receivedCalls"))
                .toStringList()
                .contains(QStringLiteral("isEffectSupported ") + effect));
    // Nothing of the user's was touched on the way.
    QVERIFY(!QFile::exists(kwinrcPath()));
    QVERIFY(!store.value(KWinMonochromeFilter::savedSettingsKey()));
}

void TestKWinFilter::switchesTheMonochromeMode()
{
    writeKwinrc(usersKwinrc);
    startFake({});
    DefaultsStore store(storePath());
    const auto filter = KWinMonochromeFilter::create(store);
    QVERIFY(filter);
    QVERIFY(!filter->isEnabled());

    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    // The fake reports the mode it runs, while kwinrc shows only what was written; both have to
    // agree on mode 3.
    QCOMPARE(askFake(QStringLiteral("runningMode")).toString(), QStringLiteral("3"));
    const QByteArray ours = readKwinrc();
    QVERIFY(ours.contains("[Effect-colorblindnesscorrection]\nIntensity=1.0\nMode=3\n"));

    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    // The filter matches "load" as a case-sensitive substring: it finds loadEffect and
    // unloadEffect but not isEffectLoaded. The list therefore proves exactly one load followed by
    // one unload.
    QCOMPARE(askFake(QStringLiteral("receivedCalls")).toStringList().filter(QStringLiteral("load")),
             QStringList({QStringLiteral("loadEffect ") + effect,
                          QStringLiteral("unloadEffect ") + effect}));
    // The user's file comes back byte for byte, their own values included.
    QCOMPARE(readKwinrc(), usersKwinrc);
    QVERIFY(!store.value(KWinMonochromeFilter::savedSettingsKey()));
}

void TestKWinFilter::keepsAnEffectTheUserEnabled()
{
    // This gives the file a second [Plugins] group, which has to survive as it stands, since the
    // file is compared byte for byte at the end.
    const QByteArray kwinrc = usersKwinrc + "\n[Plugins]\ncolorblindnesscorrectionEnabled=true\n";
    writeKwinrc(kwinrc);
    startFake({});
    DefaultsStore store(storePath());
    const auto filter = KWinMonochromeFilter::create(store);
    QVERIFY(filter);
    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());

    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    // Off here means back to the user's own use of the effect: it stays loaded and runs their mode
    // 1, while the filter reads as disabled.
    QCOMPARE(askFake(QStringLiteral("isEffectLoaded"), {effect}).toBool(), true);
    QVERIFY(askFake(QStringLiteral("receivedCalls"))
                .toStringList()
                .contains(QStringLiteral("loadEffect ") + effect));
    // A failed call would also give a list without unloadEffect; the loadEffect found just before
    // shows that the calls are really being recorded.
    QVERIFY(!askFake(QStringLiteral("receivedCalls"))
                 .toStringList()
                 .contains(QStringLiteral("unloadEffect ") + effect));
    QCOMPARE(askFake(QStringLiteral("runningMode")).toString(), QStringLiteral("1"));
    QCOMPARE(readKwinrc(), kwinrc);
}

void TestKWinFilter::restoresAfterACrash()
{
    writeKwinrc(usersKwinrc);
    startFake({});
    {
        // The block ends with the filter still on and setEnabled(false) never called, so only the
        // store's file and kwinrc carry over.
        DefaultsStore store(storePath());
        const auto crashing = KWinMonochromeFilter::create(store);
        QVERIFY(crashing);
        crashing->setEnabled(true);
        QVERIFY(crashing->isEnabled());
    }
    DefaultsStore store(storePath());
    const auto relaunched = KWinMonochromeFilter::create(store);
    QVERIFY(relaunched);
    // kwinrc already holds the filter's own values at this point. Saving them as the user's would
    // make the next switch-off restore mode 3, and the comparison below would fail.
    relaunched->setEnabled(true);
    relaunched->setEnabled(false);
    QVERIFY(!relaunched->isEnabled());
    QCOMPARE(readKwinrc(), usersKwinrc);
}

void TestKWinFilter::refusedSwitchReadsBackOff()
{
    startFake({QStringLiteral("--refuse")});
    DefaultsStore store(storePath());
    const auto filter = KWinMonochromeFilter::create(store);
    QVERIFY(filter);
    // setEnabled() returns nothing, so a refusal shows only in what isEnabled() reads afterwards.
    filter->setEnabled(true);
    QVERIFY(!filter->isEnabled());
}

void TestKWinFilter::hungKWinCostsOneBoundedWait()
{
    startFake({QStringLiteral("--hang")});
    DefaultsStore store(storePath());
    const auto filter = KWinMonochromeFilter::create(store);
    QVERIFY(filter);
    QElapsedTimer timer;
    // Creation still succeeds with this switch, so the clock covers only the switch and the
    // reading after it. Three waits that ran out one after another would already break the limit.
    timer.start();
    filter->setEnabled(true);
    QVERIFY(!filter->isEnabled());
    // Unbounded, the switch would wait for D-Bus's default of 25 seconds per call.
    QVERIFY2(timer.elapsed() < 3 * dbusCallTimeoutMs, qPrintable(QString::number(timer.elapsed())));
}

void TestKWinFilter::hungVersionQueryMeansUnavailable()
{
    startFake({QStringLiteral("--hang-information")});
    DefaultsStore store(storePath());
    QElapsedTimer timer;
    // Here creation itself meets the hang, so the clock starts before it.
    timer.start();
    QVERIFY(!KWinMonochromeFilter::create(store));
    QVERIFY2(timer.elapsed() < 3 * dbusCallTimeoutMs, qPrintable(QString::number(timer.elapsed())));
}

void TestKWinFilter::resolverPrefersGnomeThenKWin()
{
    startFake({});
    DefaultsStore store(storePath());
    DisplayFilterChoice choice = chooseDisplayFilter(store);
    QVERIFY(choice.backend);
    QCOMPARE(choice.backend->name(), QStringLiteral("KDE Plasma"));
    // Each filter before it is named with why it was passed over; none after it is tried.
    QCOMPARE(choice.candidates.size(), 3);
    QCOMPARE(choice.candidates[0].kind, DisplayFilterKind::gnomeColorEffects);
    QCOMPARE(choice.candidates[0].unavailable, FilterUnavailability::notRunning);
    QCOMPARE(choice.candidates[0].detail, QStringLiteral("GNOME Shell is not running"));
    QCOMPARE(choice.candidates[1].kind, DisplayFilterKind::elementaryMonochrome);
    QCOMPARE(choice.candidates[1].unavailable, FilterUnavailability::notRunning);
    // An empty reason marks the candidate that was chosen. The extra parentheses keep the macro
    // from splitting the braces at their commas.
    QCOMPARE(choice.candidates[2],
             (DisplayFilterCandidate{DisplayFilterKind::kwinColorBlindnessCorrection, std::nullopt,
                                     QString()}));

    // A connection of its own lets this process own GNOME Shell's name while the fake KWin keeps
    // running, so both are present and the order decides.
    QDBusConnection shell =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    QVERIFY(ownBusName(shell, QStringLiteral("org.gnome.Shell")));
    const auto resolved = resolveDisplayFilterBackend(store);
    QVERIFY(resolved);
    QCOMPARE(resolved->name(), QStringLiteral("GNOME Shell"));
    // `shell` still refers to the connection, so it closes, and the name is released, only when
    // the function returns.
    QDBusConnection::disconnectFromBus(QStringLiteral("shell"));
}

int main(int argc, char **argv)
{
    // GLib picks its settings backend once per process, so this has to be set before anything
    // reads a setting.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestKWinFilter test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_kwinfilter.moc"
