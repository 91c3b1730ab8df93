// SPDX-License-Identifier: GPL-3.0-or-later
// The colour-filter backend going away mid-run and coming back: KDE's KWin (a stand-in on the
// private session bus) exits while the screen is gray, the program's pieces keep running in
// this process with the real X11 tracking and the real KWin backend.
#include "engine/ColorFilterController.h"
#include "ListedAppRun.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString effect = QStringLiteral("colorblindnesscorrection");
const QString listedApp = QStringLiteral("org.example.Listed");
const QString otherApp = QStringLiteral("org.example.Other");

QVariant askKWin(const QString &method, const QVariantList &arguments = {})
{
    const QDBusMessage reply =
        callBounded(QDBusConnection::sessionBus(), kwinService, QStringLiteral("/Effects"),
                    QStringLiteral("org.kde.kwin.Effects"), method, arguments);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
}

bool grayOnKWin()
{
    return askKWin(QStringLiteral("isEffectLoaded"), {effect}).toBool();
}

} // namespace

class TestBackendLoss : public QObject {
    Q_OBJECT

    QProcess kwin;
    QTemporaryDir dir;

    void startKWin()
    {
        kwin.setProcessChannelMode(QProcess::ForwardedChannels);
        kwin.start(QStringLiteral(FAKE_KWIN_PATH),
                   {QStringLiteral("--version"), QStringLiteral("6.6.0")});
        QVERIFY(kwin.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(busNameOwner(kwinService) == kwin.processId() ||
                                     kwin.state() == QProcess::NotRunning,
                                 10000);
        QVERIFY2(kwin.state() == QProcess::Running, "fake_kwin did not keep org.kde.KWin");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(
            qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("hushtone-session")));
        QVERIFY(addDesktopEntry(listedApp));
        QVERIFY(addDesktopEntry(otherApp));
    }

    void cleanupTestCase()
    {
        kwin.kill();
        kwin.waitForFinished();
    }

    // While the backend is gone a failed switch shows the banner and is not retried; the
    // first change after it is back switches and clears the banner.
    void backendLeavesAndReturns()
    {
        startKWin();
        ListedAppRun run(dir.filePath(QStringLiteral("backendloss.ini")), listedApp, otherApp);
        FadowApp &app = run.program();

        run.activateListed();
        QTRY_VERIFY_WITH_TIMEOUT(grayOnKWin(), 10000);
        QCOMPARE(run.filter()->inner->name(), QStringLiteral("KDE Plasma"));
        run.activateOther();
        QTRY_VERIFY_WITH_TIMEOUT(!grayOnKWin(), 10000);
        QVERIFY(!app.controller().lastRunFailed());

        // Gone: the compositor's effects go with it, so only a switch on can fail.
        kwin.kill();
        kwin.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!nameHasOwner(QDBusConnection::sessionBus(), kwinService), 10000);
        run.activateListed();
        QTRY_VERIFY_WITH_TIMEOUT(app.controller().lastRunFailed(), 10000);
        const int switchesWhileGone = run.filter()->switches;
        // A window in which a retry loop would have shown itself several times over.
        QTest::qWait(3000);
        QCOMPARE(run.filter()->switches, switchesWhileGone);
        QVERIFY(app.controller().lastRunFailed());

        startKWin();
        QTest::qWait(500);
        QCOMPARE(askKWin(QStringLiteral("receivedCalls")).toStringList(), QStringList());
        run.activateOther();
        QTRY_VERIFY_WITH_TIMEOUT(!app.controller().lastRunFailed(), 10000);
        run.activateListed();
        QTRY_VERIFY_WITH_TIMEOUT(grayOnKWin(), 10000);
        QVERIFY(!app.controller().lastRunFailed());
    }
};

QTEST_GUILESS_MAIN(TestBackendLoss)
#include "tst_backendloss.moc"
