// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private X server and session bus, with a GNOME Shell stand-in whose
// extension answers only when the test says: the first window must come up while the shell
// has not answered yet, and the answer that follows must still be taken.
#include "model/AppSettings.h"
#include "support/PrivateSession.h"
#include "support/ProgramLaunch.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <xcb/xcb.h>

namespace {

const QString focusPath = QStringLiteral("/app/hushtone/Hushtone/FocusedApplication");

// Hushtone's extension inside GNOME Shell, holding every GetFocusedApplication call until
// answerAll(). Anything else gets the bus's "unknown" error, as from a shell without it.
class HeldFocusAnswers final : public QDBusVirtualObject {
public:
    explicit HeldFocusAnswers(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != QLatin1String("GetFocusedApplication"))
            return false;
        message.setDelayedReply(true);
        m_held.append(message);
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    qsizetype heldCalls() const { return m_held.size(); }
    void answerAll(const QString &appId)
    {
        for (const QDBusMessage &call : std::as_const(m_held))
            m_bus.send(call.createReply({appId, 0u}));
        m_held.clear();
    }

private:
    QDBusConnection m_bus;
    QList<QDBusMessage> m_held;
};

QByteArray windowName(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    QByteArray name;
    if (reply)
        name = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
}

// Waits, while this process keeps answering on the bus, for a top-level "Hushtone" window
// to be mapped.
bool mainWindowMapped(xcb_connection_t *connection, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            xcb_window_t window = XCB_WINDOW_NONE;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            std::free(event);
            if (window != XCB_WINDOW_NONE && windowName(connection, window) == "Hushtone")
                return true;
        }
    }
    return false;
}

} // namespace

class tst_StartupOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstWindowDoesNotWaitForTheShell();
};

void tst_StartupOrder::firstWindowDoesNotWaitForTheShell()
{
    {
        AppSettings settings(std::make_unique<DefaultsStore>(
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini")));
        settings.setHasCompletedOnboarding(true);
    }
    QDBusConnection shellBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    HeldFocusAnswers extension(shellBus);
    QVERIFY(shellBus.registerVirtualObject(focusPath, &extension));
    QVERIFY(ownBusName(shellBus, QStringLiteral("org.gnome.Shell")));

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(connection));
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    QProcess program;
    program.setProcessEnvironment(onThePrivateDisplay());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
    QVERIFY(program.waitForStarted());

    const bool mapped = mainWindowMapped(connection, 15000);
    xcb_disconnect(connection);
    QVERIFY2(mapped, "the main window never appeared");
    // The program asks the shell only now, and waits for no answer before going on.
    QTRY_VERIFY_WITH_TIMEOUT(extension.heldCalls() > 0, 10000);
    extension.answerAll(QStringLiteral("org.example.Front"));

    QByteArray log;
    const QByteArray followed = "followed through Hushtone's GNOME Shell extension";
    QTRY_VERIFY_WITH_TIMEOUT((log += program.readAll()).contains(followed), 10000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_StartupOrder)
#include "tst_startuporder.moc"
