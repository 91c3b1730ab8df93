// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/atspi/AtspiCallConnection.h"
#include "support/PrivateSession.h"

#include <dbus/dbus.h>
#include <future>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QtTest>

namespace {
const QString serviceName = QStringLiteral("org.hushtone.SlowApplication");
const char *const objectPath = "/org/hushtone/SlowApplication";
const char *const interfaceName = "org.hushtone.SlowApplication";
} // namespace

// An application on the bus that answers one call at once and the other only after a while.
class SlowApplication final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.hushtone.SlowApplication")

public:
    static constexpr int lateByMs = 300;

public Q_SLOTS:
    QString quick() { return QStringLiteral("quick"); }
    void late(const QDBusMessage &call)
    {
        call.setDelayedReply(true);
        QTimer::singleShot(lateByMs, this, [call] {
            QDBusConnection::sessionBus().send(call.createReply(QStringLiteral("late")));
        });
    }
};

class TestAtspiCallConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lateRepliesDoNotPileUp();

private:
    // Carries the call out on a thread of its own, as the front-tab reader does, while this
    // thread's event loop lets the application answer.
    AtspiCallReply callAway(const char *method, int timeoutMs);

    SlowApplication m_application;
    std::unique_ptr<AtspiCallConnection> m_connection;
};

void TestAtspiCallConnection::initTestCase()
{
    QVERIFY(insidePrivateSession());
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(ownBusName(bus, serviceName));
    QVERIFY(bus.registerObject(QString::fromLatin1(objectPath), &m_application,
                               QDBusConnection::ExportAllSlots));
    m_connection = AtspiCallConnection::open(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    QVERIFY(m_connection);
}

AtspiCallReply TestAtspiCallConnection::callAway(const char *method, int timeoutMs)
{
    DBusMessage *message = dbus_message_new_method_call(serviceName.toUtf8().constData(),
                                                        objectPath, interfaceName, method);
    std::future<AtspiCallReply> reply = std::async(std::launch::async, [&] {
        AtspiCallReply answer = m_connection->call(message, timeoutMs);
        dbus_message_unref(message);
        return answer;
    });
    processEventsUntil(
        [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000);
    return reply.get();
}

void TestAtspiCallConnection::lateRepliesDoNotPileUp()
{
    // A browser busy past the timeout answers all the same, once no one waits any more; what
    // the connection reads but nobody takes would stay for as long as the reader runs.
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(callAway("late", SlowApplication::lateByMs / 3).error, AtspiError::timedOut);
        QTest::qWait(2 * SlowApplication::lateByMs);
        const AtspiCallReply quick = callAway("quick", 2000);
        QCOMPARE(quick.error, AtspiError::none);
        QVERIFY(quick.message);
        QVERIFY(!m_connection->holdsUnreadMessages());
    }
}

QTEST_GUILESS_MAIN(TestAtspiCallConnection)
#include "tst_atspicallconnection.moc"
