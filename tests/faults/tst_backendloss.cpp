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

    QProcess m_kwin;
    QTemporaryDir m_dir;

    void startKWin()
    {
        m_kwin.setProcessChannelMode(QProcess::ForwardedChannels);
        m_kwin.start(QStringLiteral(FAKE_KWIN_PATH),
                     {QStringLiteral("--version"), QStringLiteral("6.6.0")});
        QVERIFY(m_kwin.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(busNameOwner(kwinService) == m_kwin.processId() ||
                                     m_kwin.state() == QProcess::NotRunning,
                                 10000);
        QVERIFY2(m_kwin.state() == QProcess::Running, "fake_kwin did not keep org.kde.KWin");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(insidePrivateSession());
        QVERIFY(addDesktopEntry(listedApp));
        QVERIFY(addDesktopEntry(otherApp));
    }

    void cleanupTestCase()
    {
        m_kwin.kill();
        m_kwin.waitForFinished();
    }

    // While the backend is gone a failed switch shows the banner and is not retried; the
    // first change after it is back switches and clears the banner.
    void backendLeavesAndReturns()
    {
        startKWin();
        ListedAppRun run(m_dir.filePath(QStringLiteral("backendloss.ini")), listedApp, otherApp);
        FadowApp &app = run.program();

        run.activateListed();
        QTRY_VERIFY_WITH_TIMEOUT(grayOnKWin(), 10000);
        QCOMPARE(run.filter()->inner->name(), QStringLiteral("KDE Plasma"));
        run.activateOther();
        QTRY_VERIFY_WITH_TIMEOUT(!grayOnKWin(), 10000);
        QVERIFY(!app.controller().lastRunFailed());

        // Gone: the compositor's effects go with it, so only a switch on can fail.
        m_kwin.kill();
        m_kwin.waitForFinished();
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
