// Cold start of the real program to its main window on screen, and its resident memory with
// the window open and after it was closed (tray only). Runs on a private X server and session
// bus (bench/run-startup.sh).
#include "model/AppSettings.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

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

// Waits for a map (or unmap) of a top-level window titled "Hushtone"; answers that window.
xcb_window_t waitForWindow(xcb_connection_t *connection, uint8_t eventType, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            QThread::usleep(200);
            continue;
        }
        xcb_window_t window = XCB_WINDOW_NONE;
        if ((event->response_type & 0x7f) == eventType) {
            window = eventType == XCB_MAP_NOTIFY
                         ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window
                         : reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window;
        }
        std::free(event);
        if (window != XCB_WINDOW_NONE && windowName(connection, window) == "Hushtone")
            return window;
    }
    return XCB_WINDOW_NONE;
}

long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void closeWindow(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 ||
        qEnvironmentVariable("XDG_CONFIG_HOME").indexOf(QStringLiteral("hushtone-session")) < 0) {
        std::fprintf(stderr, "run me through bench/run-startup.sh\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    {
        AppSettings settings(std::make_unique<DefaultsStore>(
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini")));
        settings.setHasCompletedOnboarding(true);
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    constexpr int runs = 7;
    std::vector<double> startMs;
    long openKb = 0;
    long closedKb = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        program.start(QString::fromLocal8Bit(argv[1]), QStringList());
        const xcb_window_t window = waitForWindow(connection, XCB_MAP_NOTIFY, 10000);
        if (window == XCB_WINDOW_NONE) {
            std::fprintf(stderr, "the main window never appeared\n");
            return 1;
        }
        startMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (run == runs - 1) {
            QThread::msleep(1000);
            openKb = residentKilobytes(program.processId());
            closeWindow(connection, window);
            if (waitForWindow(connection, XCB_UNMAP_NOTIFY, 5000) == XCB_WINDOW_NONE) {
                std::fprintf(stderr, "the main window did not close\n");
                return 1;
            }
            QThread::msleep(1000);
            closedKb = residentKilobytes(program.processId());
        }
        ::kill(pid_t(program.processId()), SIGTERM);
        program.waitForFinished(10000);
    }
    xcb_disconnect(connection);

    std::sort(startMs.begin(), startMs.end());
    std::printf(
        "cold start to main window mapped, %d runs: median %.0f ms, min %.0f ms, max %.0f ms\n",
        runs, startMs[runs / 2], startMs.front(), startMs.back());
    std::printf("resident memory: window open %.1f MB, window closed %.1f MB\n", openKb / 1024.0,
                closedKb / 1024.0);
    return 0;
}
