// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered accessibility switch against a stand-in for the session's accessibility
// service on a private bus: what it remembers, whom it believes, and when it reads again.
#include "platform/linux/atspi/AccessibilitySwitchState.h"
#include "support/PrivateSession.h"

#include <atomic>
#include <future>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <thread>

namespace {

const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// What the stand-in answers and how often it was asked, shared with its own thread.
struct SwitchFacts {
    std::atomic<bool> enabled{false};
    std::atomic<int> reads{0};
};

// Answers the switch's Get.
class SwitchObject final : public QDBusVirtualObject {
public:
    explicit SwitchObject(SwitchFacts &facts) : m_facts(facts) {}

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &bus) override
    {
        if (message.interface() != propertiesInterface || message.member() != QLatin1String("Get"))
            return false;
        ++m_facts.reads;
        bus.send(message.createReply(QVariant::fromValue(QDBusVariant(m_facts.enabled.load()))));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

private:
    SwitchFacts &m_facts;
};

// One holder of the service's name, on a connection of its own. Its object answers on a thread
// of its own, since the state reads the switch with a call that blocks the test's thread; a
// std::thread, whose end the thread checker sees when it is joined.
class SwitchStandIn {
public:
    SwitchStandIn(const QString &connectionName, bool enabled)
        : m_name(connectionName),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
        m_facts.enabled = enabled;
        std::promise<void> registered;
        m_thread = std::thread([this, &registered] {
            SwitchObject object(m_facts);
            m_bus.registerVirtualObject(path, &object);
            registered.set_value();
            QEventLoop loop;
            QTimer stop;
            stop.callOnTimeout(&loop, [this, &loop] {
                if (m_stop)
                    loop.quit();
            });
            stop.start(5);
            loop.exec();
            m_bus.unregisterObject(path);
        });
        registered.get_future().wait();
    }
    ~SwitchStandIn()
    {
        m_stop = true;
        m_thread.join();
        QDBusConnection::disconnectFromBus(m_name);
    }
    SwitchStandIn(const SwitchStandIn &) = delete;
    SwitchStandIn &operator=(const SwitchStandIn &) = delete;

    bool owns() { return ownBusName(m_bus, service); }
    int reads() const { return m_facts.reads; }

    // What the service sends when the switch changes; from any connection, to test who is
    // believed.
    static void announce(const QDBusConnection &from, bool enabled)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, propertiesInterface,
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.a11y.Status")
               << QVariantMap{{QStringLiteral("IsEnabled"), enabled}} << QStringList();
        from.send(signal);
    }
    void announce(bool enabled)
    {
        m_facts.enabled = enabled;
        announce(m_bus, enabled);
    }

private:
    QString m_name;
    QDBusConnection m_bus;
    SwitchFacts m_facts;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Everything sent on the test's connection before this has been routed by the bus.
void roundTrip()
{
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
}

} // namespace

class TestAccessibilitySwitchState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!insidePrivateSession())
            QSKIP("needs the private session bus of run-in-session.sh");
    }

    void ownersAnnouncementsAreBelieved()
    {
        SwitchStandIn standIn(QStringLiteral("switch"), false);
        QVERIFY(standIn.owns());
        AccessibilitySwitchState state;
        QCOMPARE(state.isEnabled(), std::optional<bool>(false));
        // The announcements are followed from the next turn of the event loop.
        QCoreApplication::processEvents();
        roundTrip();
        QCOMPARE(state.isEnabled(), std::optional<bool>(false));
        const int reads = standIn.reads();

        standIn.announce(true);
        QTRY_COMPARE(state.isEnabled(), std::optional<bool>(true));
        // A forged announcement from another connection changes nothing.
        const QString forgerName = QStringLiteral("forger");
        QDBusConnection forger =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, forgerName);
        SwitchStandIn::announce(forger, false);
        QDBusConnection::disconnectFromBus(forgerName);
        QTest::qWait(200);
        QCOMPARE(state.isEnabled(), std::optional<bool>(true));
        QCOMPARE(standIn.reads(), reads);
    }

    // The service changing hands makes the switch unknown until it is read again. (Nothing
    // reads while nobody holds the name: the bus would start the real service.)
    void newOwnerIsReadAgain()
    {
        std::optional<SwitchStandIn> first(std::in_place, QStringLiteral("first"), false);
        QVERIFY(first->owns());
        AccessibilitySwitchState state;
        QCOMPARE(state.isEnabled(), std::optional<bool>(false));
        QCoreApplication::processEvents();
        roundTrip();
        first.reset();
        SwitchStandIn second(QStringLiteral("second"), true);
        QVERIFY(second.owns());
        QTRY_COMPARE(state.isEnabled(), std::optional<bool>(true));
    }

    // The announcements are followed from the first read on, not from the start: a change
    // announced before they were followed must not leave the first value remembered.
    void changeBeforeFollowingIsReadAgain()
    {
        SwitchStandIn standIn(QStringLiteral("switch"), false);
        QVERIFY(standIn.owns());
        AccessibilitySwitchState state;
        QCOMPARE(state.isEnabled(), std::optional<bool>(false));
        standIn.announce(true);
        roundTrip();
        QTRY_COMPARE(state.isEnabled(), std::optional<bool>(true));
    }
};

QTEST_GUILESS_MAIN(TestAccessibilitySwitchState)
#include "tst_accessibilityswitchstate.moc"
