// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private X server and session bus, with stand-ins that answer only
// when the test says: GNOME Shell's extension, KWin's scripting, the desktop services asked for
// keyboard shortcuts, and a panel's tray. The first window must come up while they have not
// answered yet, and the answers that follow must still be taken.
#include "model/AppSettings.h"
#include "platform/linux/common/XcbPtr.h"
#include "support/MappedWindowWatch.h"
#include "support/PrivateSession.h"
#include "support/ProgramLaunch.h"

#include <csignal>
#include <cstring>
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
// is given) until answerAll(), and answering those that come after it at once. The methods
// in `atOnce` (name to reply) are answered straight away, so the held one can be a later
// question; anything else gets the bus's "unknown" error, as from a service without it.
// Introspected, it describes the interfaces it is given: Qt's own proxies read that before
// they call.
class HeldCalls final : public QDBusVirtualObject {
public:
    HeldCalls(QDBusConnection bus, QString member, QString firstArgument = {},
              QVariantMap atOnce = {}, QString interfaces = {})
        : m_bus(std::move(bus)), m_member(std::move(member)),
          m_firstArgument(std::move(firstArgument)), m_atOnce(std::move(atOnce)),
          m_interfaces(std::move(interfaces))
    {
        m_clock.start();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        m_calls.append(message.member());
        if (const auto reply = m_atOnce.constFind(message.member()); reply != m_atOnce.cend()) {
            m_bus.send(message.createReply(reply->toList()));
            return true;
        }
        if (message.member() != m_member)
            return false;
        if (!m_firstArgument.isEmpty() &&
            (message.arguments().isEmpty() ||
             message.arguments().constFirst().toString() != m_firstArgument))
            return false;
        if (!m_firstCallMs)
            m_firstCallMs = m_clock.elapsed();
        if (m_reply) {
            m_bus.send(message.createReply(*m_reply));
            return true;
        }
        message.setDelayedReply(true);
        m_held.append(message);
        return true;
    }
    QString introspect(const QString &) const override { return m_interfaces; }

    qsizetype heldCalls() const { return m_held.size(); }
    // The members called on the object so far, held or not.
    const QStringList &calls() const { return m_calls; }
    // When the first call came, on the clock of msSinceMade().
    std::optional<qint64> firstCallMs() const { return m_firstCallMs; }
    qint64 msSinceMade() const { return m_clock.elapsed(); }
    void answerAll(const QVariantList &reply)
    {
        m_reply = reply;
        for (const QDBusMessage &call : std::as_const(m_held))
            m_bus.send(call.createReply(reply));
        m_held.clear();
    }

private:
    QDBusConnection m_bus;
    QString m_member;
    QString m_firstArgument;
    QVariantMap m_atOnce;
    QString m_interfaces;
    QStringList m_calls;
    QElapsedTimer m_clock;
    std::optional<qint64> m_firstCallMs;
    QList<QDBusMessage> m_held;
    std::optional<QVariantList> m_reply;
};

// While the window is awaited: this process keeps answering on the bus.
void answerCalls()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether the window's program handles an event sent to the window while the test waits,
// the question window managers ask to tell a program that hangs: it answers a ping from its
// event loop, to the clients following the root window's structure.
bool answersPing(const MappedWindowWatch &watch, xcb_window_t window, int timeoutMs)
{
    xcb_connection_t *connection = watch.connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t protocols = atomNamed(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atomNamed(connection, "_NET_WM_PING");
    const uint32_t rootEvents =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
    // Stands for the server time a window manager would send; the answer carries it back.
    const uint32_t token = 0x7e57;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = token;
    event.data.data32[2] = window;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    bool answered = false;
    return processEventsUntil(
        [&] {
            while (const XcbPtr<xcb_generic_event_t> seen{xcb_poll_for_event(connection)}) {
                if ((seen->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                    continue;
                const auto *answer =
                    reinterpret_cast<const xcb_client_message_event_t *>(seen.get());
                answered |= answer->window == root && answer->data.data32[0] == ping &&
                            answer->data.data32[1] == token && answer->data.data32[2] == window;
            }
            return answered;
        },
        timeoutMs);
}

// Stands where a window manager stands: the program's request to map a window comes here and
// the window stays unmapped until let through, so that what the program does before it asks
// for the map is told apart from what it does once its window is up.
class MapRequests {
public:
    MapRequests() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const XcbPtr<xcb_generic_error_t> refused(xcb_request_check(
            m_connection,
            xcb_change_window_attributes_checked(m_connection, root, XCB_CW_EVENT_MASK, &mask)));
        m_redirected = !refused;
    }
    ~MapRequests() { xcb_disconnect(m_connection); }
    MapRequests(const MapRequests &) = delete;
    MapRequests &operator=(const MapRequests &) = delete;

    // False where another client is the window manager already.
    bool isRedirected() const { return m_redirected; }

    xcb_window_t waitForRequest(const QByteArray &title, int timeoutMs)
    {
        xcb_window_t requested = XCB_WINDOW_NONE;
        processEventsUntil(
            [&] {
                while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
                    if ((event->response_type & 0x7f) != XCB_MAP_REQUEST)
                        continue;
                    const xcb_window_t window =
                        reinterpret_cast<const xcb_map_request_event_t *>(event.get())->window;
                    if (nameOf(window) == title)
                        requested = window;
                    else
                        letThrough(window);
                }
                return requested != XCB_WINDOW_NONE;
            },
            timeoutMs);
        return requested;
    }

    void letThrough(xcb_window_t window)
    {
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
    }

private:
    QByteArray nameOf(xcb_window_t window) const
    {
        const XcbPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr));
        if (!reply)
            return {};
        return {static_cast<const char *>(xcb_get_property_value(reply.get())),
                xcb_get_property_value_length(reply.get())};
    }

    xcb_connection_t *m_connection;
    bool m_redirected = false;
};

} // namespace

class TestStartupOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstWindowDoesNotWaitForTheDesktop_data();
    void firstWindowDoesNotWaitForTheDesktop();
    void firstWindowWaitsForNoOwnerItDoesNotNeed();
};

void TestStartupOrder::init()
{
    AppSettings settings(std::make_unique<DefaultsStore>(qEnvironmentVariable("XDG_CONFIG_HOME") +
                                                         QStringLiteral("/hushtone/hushtone.ini")));
    settings.setHasCompletedOnboarding(true);
}

void TestStartupOrder::firstWindowDoesNotWaitForTheDesktop_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("firstArgument");
    QTest::addColumn<QVariantList>("answer");
    // The program's log line once it has taken the late answer; empty where it quits first.
    QTest::addColumn<QByteArray>("taken");
    // What the program logs once it has stopped waiting for the answer, one line or another.
    QTest::addColumn<QByteArrayList>("gaveUp");
    // Whether the service leaves the bus instead of answering.
    QTest::addColumn<bool>("leaves");
    // What the service answers at once (method name to reply) before the held question.
    QTest::addColumn<QVariantMap>("atOnce");
    // Where the program logs nothing about the answer: the call it makes to the service once
    // it has taken it.
    QTest::addColumn<QString>("followUp");
    // What the service's object says of itself when introspected.
    QTest::addColumn<QString>("interfaces");

    const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    const QString get = QStringLiteral("Get");
    const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    const QVariantList version{QVariant::fromValue(QDBusVariant(1u))};
    const QByteArrayList routeChosen{"The frontmost application is followed through"};
    const QByteArrayList shortcutsChosen{"Keyboard shortcuts through",
                                         "No way to keyboard shortcuts"};
    const QString shell = QStringLiteral("org.gnome.Shell");
    const QString getFocused = QStringLiteral("GetFocusedApplication");
    const QVariantList focused{QStringLiteral("org.example.Front"), 0u};
    QTest::newRow("GNOME Shell's extension")
        << shell << focusPath << getFocused << QString() << focused
        << QByteArray("followed through Hushtone's GNOME Shell extension") << routeChosen << false
        << QVariantMap() << QString() << QString();
    // A shell that goes without answering leaves the route to the next one in line.
    QTest::newRow("GNOME Shell leaves while asked")
        << shell << focusPath << getFocused << QString() << focused
        << QByteArray("followed through the X server's active window") << routeChosen << true
        << QVariantMap() << QString() << QString();
    // The script is refused further on; that the program says so shows the answer was taken.
    QTest::newRow("KWin's scripting")
        << QStringLiteral("org.kde.KWin") << QStringLiteral("/Scripting")
        << QStringLiteral("isScriptLoaded") << QString() << QVariantList{false}
        << QByteArray("KWin did not load the script") << routeChosen << false << QVariantMap()
        << QString() << QString();
    QTest::newRow("quit while GNOME Shell's extension is asked")
        << shell << focusPath << getFocused << QString() << focused << QByteArray() << routeChosen
        << false << QVariantMap() << QString() << QString();
    // Once the route is set, the program's own extension is set up: the shell's version is
    // asked, then where the shell stands with the extension. A version the extension was
    // never made for is refused with a line of its own; a shell that leaves has said none.
    const QString shellPath = QStringLiteral("/org/gnome/Shell");
    const QString shellVersionGone = QStringLiteral("did not say its version");
    const QVariantList oldShell{QVariant::fromValue(QDBusVariant(QStringLiteral("3.38.4")))};
    QTest::newRow("GNOME Shell's version")
        << shell << shellPath << get << shell << oldShell
        << QByteArray("needs GNOME Shell 40 or later") << QByteArrayList{"did not say its version"}
        << false << QVariantMap() << QString() << QString();
    QTest::newRow("GNOME Shell leaves while its version is asked")
        << shell << shellPath << get << shell << oldShell << shellVersionGone.toUtf8()
        << QByteArrayList{shellVersionGone.toUtf8()} << true << QVariantMap() << QString()
        << QString();
    // The shell runs the extension: the program, which has no copy of its own in the home
    // yet, writes one without a question.
    const QString extensionInfo = QStringLiteral("GetExtensionInfo");
    const QString uuid = QStringLiteral("focus@hushtone.app");
    const QVariantList runsIt{QVariantMap{{QStringLiteral("state"), 1.0}}};
    const QVariantMap shell43{
        {get, QVariantList{QVariant::fromValue(QDBusVariant(QStringLiteral("43.9")))}}};
    QTest::newRow("GNOME Shell's word on the extension")
        << shell << shellPath << extensionInfo << uuid << runsIt
        << QByteArray("Updated Hushtone's GNOME Shell extension") << QByteArrayList() << false
        << shell43 << QString() << QString();
    QTest::newRow("quit while GNOME Shell's word on the extension is asked")
        << shell << shellPath << extensionInfo << uuid << runsIt << QByteArray() << QByteArrayList()
        << false << shell43 << QString() << QString();
    // A portal that is slow to answer (one started for the question, at login).
    QTest::newRow("the shortcut portal")
        << portal << portalPath << get << shortcutsInterface << version
        << QByteArray("Keyboard shortcuts through the desktop portal") << shortcutsChosen << false
        << QVariantMap() << QString() << QString();
    QTest::newRow("KDE's shortcut service")
        << QStringLiteral("org.kde.kglobalaccel") << QStringLiteral("/kglobalaccel")
        << QStringLiteral("doRegister") << QString() << QVariantList()
        << QByteArray("Keyboard shortcuts through KDE's global shortcut service") << shortcutsChosen
        << false << QVariantMap() << QString() << QString();
    QTest::newRow("quit while the shortcut portal is asked")
        << portal << portalPath << get << shortcutsInterface << version << QByteArray()
        << shortcutsChosen << false << QVariantMap() << QString() << QString();
    // A panel slow to say whether it shows tray items. The program says nothing when it gives
    // up on it, but an answer it no longer waited for would bring no item.
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QTest::newRow("a panel's tray")
        << watcher << QStringLiteral("/StatusNotifierWatcher") << get << watcher
        << QVariantList{QVariant::fromValue(QDBusVariant(true))} << QByteArray() << QByteArrayList()
        << false << QVariantMap() << QStringLiteral("RegisterStatusNotifierItem")
        << QStringLiteral("<interface name=\"org.kde.StatusNotifierWatcher\">"
                          "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" "
                          "access=\"read\"/>"
                          "<method name=\"RegisterStatusNotifierItem\">"
                          "<arg type=\"s\" direction=\"in\"/></method></interface>");
}

// A desktop service that is slow to answer must not hold the window back, nor stop it from
// answering once it is up; its answer, once it comes, is still taken.
void TestStartupOrder::firstWindowDoesNotWaitForTheDesktop()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, member);
    QFETCH(QString, firstArgument);
    QFETCH(QVariantList, answer);
    QFETCH(QByteArray, taken);
    QFETCH(QByteArrayList, gaveUp);
    QFETCH(bool, leaves);
    QFETCH(QVariantMap, atOnce);
    QFETCH(QString, followUp);
    QFETCH(QString, interfaces);

    QDBusConnection serviceBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    HeldCalls held(serviceBus, member, firstArgument, atOnce, interfaces);
    // Gone before the stand-in is, and before the next case.
    const auto leave =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("service")); });
    QVERIFY(serviceBus.registerVirtualObject(path, &held));
    QVERIFY(ownBusName(serviceBus, service));

    const MappedWindowWatch watch;
    QVERIFY(watch.isConnected());

    QProcess program;
    program.setProcessEnvironment(onThePrivateDisplay());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    const auto end = qScopeGuard([&program] { killIfRunning(program); });
    const xcb_window_t window = watch.waitForMapped("Hushtone", 15000, answerCalls);
    const qint64 mappedMs = held.msSinceMade();
    QVERIFY2(window != XCB_WINDOW_NONE, "the main window never appeared");
    // A question asked before the window came up would have held it back for as long as the
    // program waits for the answer (a second); one asked after it may only have been read first.
    if (const std::optional<qint64> askedMs = held.firstCallMs())
        QVERIFY2(mappedMs - *askedMs < 300,
                 qPrintable(QStringLiteral("the window came up %1 ms after the service was asked")
                                .arg(mappedMs - *askedMs)));
    QVERIFY(processEventsUntil([&held] { return held.heldCalls() > 0; }, 10000));

    QVERIFY2(answersPing(watch, window, 10000), "the window stopped handling its events");
    // Answered only once the program's wait for the held call may have run out (it waits a
    // second at most): the window was held up meanwhile, whatever it went on to do.
    const qint64 pingAnsweredMs = held.msSinceMade() - *held.firstCallMs();
    QVERIFY2(pingAnsweredMs < 1000,
             qPrintable(QStringLiteral("the window answered %1 ms after the service was asked")
                            .arg(pingAnsweredMs)));
    // A program that handled the ping only after it gave up waiting has said so by now.
    program.waitForReadyRead(100);
    QByteArray log = program.readAll();
    for (const QByteArray &line : std::as_const(gaveUp))
        QVERIFY2(!log.contains(line), "the window answered only once the program had stopped "
                                      "waiting for the desktop");
    if (taken.isEmpty() && followUp.isEmpty()) {
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        return;
    }
    if (leaves)
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    else
        held.answerAll(answer);
    if (!taken.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT((log += program.readAll()).contains(taken), 10000);
    if (!followUp.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(held.calls().contains(followUp), 10000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

// Following a service's signals asks the bus who owns the service and waits for the answer
// before the program goes on. Services the first window does not draw from are asked only
// once the program has asked for its window to be mapped.
void TestStartupOrder::firstWindowWaitsForNoOwnerItDoesNotNeed()
{
    QStringList later{QStringLiteral("org.freedesktop.portal.Desktop"),
                      QStringLiteral("org.freedesktop.Notifications"),
                      QStringLiteral("org.kde.StatusNotifierWatcher")};
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Newer Qt's own accessibility bridge follows the switch's announcements by the service's
    // name from the start, which asks for its owner whatever the program does.
    later << QStringLiteral("org.a11y.Bus");
#endif
    QProcess monitor;
    monitor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    monitor.start(
        QStringLiteral("dbus-monitor"),
        {QStringLiteral("--session"), QStringLiteral("type='method_call',member='GetNameOwner'")});
    QVERIFY(monitor.waitForStarted());
    const auto endMonitor = qScopeGuard([&monitor] { killIfRunning(monitor); });
    QByteArray seen;
    // The bus routes every message in one order, and the monitor sees them in it: what comes
    // before the test's own question came before it was asked.
    const auto askedUpTo = [&monitor, &seen](const QString &marker) {
        const QByteArray quoted = '"' + marker.toUtf8() + '"';
        return processEventsUntil(
            [&] {
                if (!seen.contains(quoted))
                    QDBusConnection::sessionBus().call(
                        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetNameOwner"))
                        << marker);
                monitor.waitForReadyRead(50);
                seen += monitor.readAll();
                return seen.contains(quoted);
            },
            10000);
    };
    QVERIFY(askedUpTo(QStringLiteral("org.example.MonitorReady")));

    MapRequests requests;
    QVERIFY(requests.isRedirected());
    QProcess program;
    program.setProcessEnvironment(onThePrivateDisplay());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    const auto end = qScopeGuard([&program] { killIfRunning(program); });
    const xcb_window_t window = requests.waitForRequest("Hushtone", 15000);
    QVERIFY2(window != XCB_WINDOW_NONE, "the main window was never asked to be mapped");
    const qsizetype before = seen.size();
    QVERIFY(askedUpTo(QStringLiteral("org.example.WindowMapped")));
    requests.letThrough(window);
    const QByteArray beforeMap = seen.left(seen.indexOf("\"org.example.WindowMapped\"", before));
    QStringList asked;
    for (const QString &service : later) {
        if (beforeMap.contains('"' + service.toUtf8() + '"'))
            asked << service;
    }
    QVERIFY2(asked.isEmpty(),
             qPrintable(QStringLiteral("asked for before the window: ") + asked.join(u", ")));

    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestStartupOrder)
#include "tst_startuporder.moc"
