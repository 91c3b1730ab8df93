// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/XcbPtr.h"
#include "platform/linux/session/TaskbarPresence.h"
#include "support/XcbRoundTrips.h"

#include <optional>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Plays the window manager on a connection of the test's own: it owns the root's
// substructure redirection, so the state requests clients send to the root reach it.
class WindowManagerSide {
public:
    WindowManagerSide() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_state = atom("_NET_WM_STATE");
        m_skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
        m_above = atom("_NET_WM_STATE_ABOVE");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const XcbPtr<xcb_generic_error_t> error(xcb_request_check(
            m_connection,
            xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask)));
        m_redirected = !error;
    }
    ~WindowManagerSide() { xcb_disconnect(m_connection); }
    WindowManagerSide(const WindowManagerSide &) = delete;
    WindowManagerSide &operator=(const WindowManagerSide &) = delete;

    bool redirected() const { return m_redirected; }
    xcb_atom_t skip() const { return m_skip; }
    xcb_atom_t above() const { return m_above; }

    std::vector<xcb_atom_t> states(xcb_window_t window) const
    {
        const XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_state, XCB_ATOM_ATOM, 0, 64),
            nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    void setStates(xcb_window_t window, const std::vector<xcb_atom_t> &states)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_state, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.data());
        xcb_flush(m_connection);
    }

    // The data of the next _NET_WM_STATE request about the taskbar hint for the window (Qt
    // sends requests of its own about other states), or none within a few seconds.
    std::optional<std::vector<uint32_t>> nextSkipRequest(xcb_window_t window)
    {
        for (int waited = 0; waited < 5000; waited += 10) {
            while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
                if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                    continue;
                const auto *message =
                    reinterpret_cast<const xcb_client_message_event_t *>(event.get());
                if (message->window == window && message->type == m_state &&
                    message->format == 32 && message->data.data32[1] == m_skip)
                    return std::vector<uint32_t>(message->data.data32, message->data.data32 + 5);
            }
            QTest::qWait(10);
        }
        return std::nullopt;
    }

private:
    xcb_atom_t atom(const char *name) const { return internAtom(m_connection, name); }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_state = XCB_ATOM_NONE;
    xcb_atom_t m_skip = XCB_ATOM_NONE;
    xcb_atom_t m_above = XCB_ATOM_NONE;
    bool m_redirected = false;
};

// Waits until the server has handled everything the program sent on Qt's connection.
void syncProgram()
{
    roundTrip(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
}

} // namespace

class TestTaskbarPresence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on the private X server");
        QVERIFY(m_manager.redirected());
    }

    // The property the window manager reads at mapping time: the hint comes and goes, the
    // states Qt or others set stay, and the hint is never listed twice.
    void propertyKeepsOtherStates()
    {
        QWindow window;
        window.create();
        const auto id = xcb_window_t(window.winId());
        m_manager.setStates(id, {m_manager.above()});

        setTaskbarPresence(window, false);
        syncProgram();
        QCOMPARE(m_manager.states(id), (std::vector{m_manager.above(), m_manager.skip()}));
        setTaskbarPresence(window, false);
        syncProgram();
        QCOMPARE(m_manager.states(id), (std::vector{m_manager.above(), m_manager.skip()}));
        setTaskbarPresence(window, true);
        syncProgram();
        QCOMPARE(m_manager.states(id), std::vector{m_manager.above()});
    }

    // A mapped window's state is the window manager's: it is asked to add or remove the hint,
    // as a normal application asks.
    void windowManagerIsAsked()
    {
        QWindow window;
        window.create();
        const auto id = xcb_window_t(window.winId());

        // Listing a window never kept out asks nothing: the first request is the add.
        setTaskbarPresence(window, true);
        setTaskbarPresence(window, false);
        // Add (1) the hint, no second one, from a normal application (1).
        QCOMPARE(m_manager.nextSkipRequest(id).value_or(std::vector<uint32_t>{}),
                 (std::vector<uint32_t>{1, m_manager.skip(), 0, 1, 0}));
        setTaskbarPresence(window, true);
        QCOMPARE(m_manager.nextSkipRequest(id).value_or(std::vector<uint32_t>{}),
                 (std::vector<uint32_t>{0, m_manager.skip(), 0, 1, 0}));
    }

private:
    WindowManagerSide m_manager;
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TestTaskbarPresence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_taskbarpresence.moc"
