// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private X server and session bus, with stand-ins that answer only
// when the test says: GNOME Shell's extension, and the desktop portal asked for keyboard
// shortcuts. The first window must come up while they have not answered yet, and the answers
// that follow must still be taken.
#include "model/AppSettings.h"
#include "support/MappedWindowWatch.h"
#include "support/PrivateSession.h"
#include "support/ProgramLaunch.h"

#include <csignal>
#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <xcb/xcb.h>

namespace {

const QString focusPath = QStringLiteral("/app/hushtone/Hushtone/FocusedApplication");

// A service's object holding every call of one method (with this first argument, when one
// is given) until answerAll(). Anything else gets the bus's "unknown" error, as from a
// service without it.
class HeldCalls final : public QDBusVirtualObject {
public:
    HeldCalls(QDBusConnection bus, QString member, QString firstArgument = {})
        : m_bus(std::move(bus)), m_member(std::move(member)),
          m_firstArgument(std::move(firstArgument))
    {
        m_clock.start();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != m_member)
            return false;
        if (!m_firstArgument.isEmpty() &&
            (message.arguments().isEmpty() ||
             message.arguments().constFirst().toString() != m_firstArgument))
            return false;
        message.setDelayedReply(true);
        m_held.append(message);
        if (!m_firstCallMs)
            m_firstCallMs = m_clock.elapsed();
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    qsizetype heldCalls() const { return m_held.size(); }
    // When the first call came, on the clock of msSinceMade().
    std::optional<qint64> firstCallMs() const { return m_firstCallMs; }
    qint64 msSinceMade() const { return m_clock.elapsed(); }
    void answerAll(const QVariantList &reply)
    {
        for (const QDBusMessage &call : std::as_const(m_held))
            m_bus.send(call.createReply(reply));
        m_held.clear();
    }

private:
    QDBusConnection m_bus;
    QString m_member;
    QString m_firstArgument;
    QElapsedTimer m_clock;
    std::optional<qint64> m_firstCallMs;
    QList<QDBusMessage> m_held;
};

// While the window is awaited: this process keeps answering on the bus.
void answerCalls()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

class TestStartupOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstWindowDoesNotWaitForTheShell();
    void firstWindowDoesNotWaitForTheShortcutPortal();

private:
    static void startProgram(QProcess &program);
};

void TestStartupOrder::init()
{
    AppSettings settings(std::make_unique<DefaultsStore>(qEnvironmentVariable("XDG_CONFIG_HOME") +
                                                         QStringLiteral("/hushtone/hushtone.ini")));
    settings.setHasCompletedOnboarding(true);
}

void TestStartupOrder::startProgram(QProcess &program)
{
    program.setProcessEnvironment(onThePrivateDisplay());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
}

void TestStartupOrder::firstWindowDoesNotWaitForTheShell()
{
    QDBusConnection shellBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    HeldCalls extension(shellBus, QStringLiteral("GetFocusedApplication"));
    // Gone before the stand-in is, and before the next case.
    const auto leave =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("shell")); });
    QVERIFY(shellBus.registerVirtualObject(focusPath, &extension));
    QVERIFY(ownBusName(shellBus, QStringLiteral("org.gnome.Shell")));

    const MappedWindowWatch watch;
    QVERIFY(watch.isConnected());

    QProcess program;
    startProgram(program);
    QVERIFY(program.waitForStarted());

    const bool mapped = watch.waitForMapped("Hushtone", 15000, answerCalls) != XCB_WINDOW_NONE;
    QVERIFY2(mapped, "the main window never appeared");
    // The program asks the shell only now, and waits for no answer before going on.
    QTRY_VERIFY_WITH_TIMEOUT(extension.heldCalls() > 0, 10000);
    extension.answerAll({QStringLiteral("org.example.Front"), 0u});

    QByteArray log;
    const QByteArray followed = "followed through Hushtone's GNOME Shell extension";
    QTRY_VERIFY_WITH_TIMEOUT((log += program.readAll()).contains(followed), 10000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

// A portal that is slow to answer (one started for the question, at login) must not hold
// the window back; its answer, once the window is up, still gives the program its shortcuts.
void TestStartupOrder::firstWindowDoesNotWaitForTheShortcutPortal()
{
    QDBusConnection portalBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    HeldCalls versions(portalBus, QStringLiteral("Get"),
                       QStringLiteral("org.freedesktop.portal.GlobalShortcuts"));
    const auto leave =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("portal")); });
    QVERIFY(portalBus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                            &versions));
    QVERIFY(ownBusName(portalBus, QStringLiteral("org.freedesktop.portal.Desktop")));

    const MappedWindowWatch watch;
    QVERIFY(watch.isConnected());

    QProcess program;
    startProgram(program);
    QVERIFY(program.waitForStarted());
    const bool mapped = watch.waitForMapped("Hushtone", 15000, answerCalls) != XCB_WINDOW_NONE;
    const qint64 mappedMs = versions.msSinceMade();
    QVERIFY2(mapped, "the main window never appeared");
    // A question asked before the window came up would have held it back for as long as the
    // program waits for the portal (a second); one asked after it may only have been read first.
    if (const std::optional<qint64> askedMs = versions.firstCallMs())
        QVERIFY2(mappedMs - *askedMs < 300,
                 qPrintable(QStringLiteral("the window came up %1 ms after the portal was asked")
                                .arg(mappedMs - *askedMs)));
    QTRY_VERIFY_WITH_TIMEOUT(versions.heldCalls() > 0, 10000);
    versions.answerAll({QVariant::fromValue(QDBusVariant(1u))});

    QByteArray log;
    const QByteArray taken = "Keyboard shortcuts through the desktop portal";
    QTRY_VERIFY_WITH_TIMEOUT((log += program.readAll()).contains(taken), 10000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestStartupOrder)
#include "tst_startuporder.moc"
