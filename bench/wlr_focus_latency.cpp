// SPDX-License-Identifier: GPL-3.0-or-later
// Latency from a wlroots compositor's own focus change to the wlroots route's notification,
// against a headless Sway with two foot windows (run through bench/run-wlr-focus-latency.sh).
// swaymsg moves focus between the two applications; Sway's IPC "window" focus event, read on
// Sway's IPC socket by a thread of its own and timestamped on arrival, stands for the
// compositor's change; swaymsg runs from a separate shell, as another program would. Prints p50/p99
// of that event -> frontmostApplicationChanged, and of swaymsg started ->
// frontmostApplicationChanged for context.
#include "LatencyFigures.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/frontmost/WlrForeignToplevelSource.h"
#include "support/HeadlessSway.h"
#include "support/PrivateSession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The ten warm-up rounds run exactly like the measured ones but leave no samples, which keeps
// one-time costs out of the percentiles. The loop therefore runs 210 times, and samples come from
// i = 10 to 209.
constexpr int warmUpSwitches = 10;
constexpr int switches = 200;

// Sway's IPC "window" events with change "focus": the app id of each newly focused window
// and when its message arrived.
class SwayFocusEvents {
public:
    // Connects, subscribes and reads the reply on the calling thread, and only then starts the
    // reader thread, so two readers never share the stream. Once the constructor returns, Sway has
    // answered the subscription and later focus changes are reported.
    explicit SwayFocusEvents(const QString &socketPath)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = socketPath.toLocal8Bit();
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // Message type 2 is the IPC's subscribe request. Its reply goes through readMessage() too,
        // which records nothing for it because it carries no "change" of "focus".
        if (connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            !send(2, "[\"window\"]") || !readMessage())
            qFatal("cannot subscribe to Sway's window events");
        m_thread = std::thread([this] {
            while (!m_stopping && readMessage()) {
            }
        });
    }
    // The order matters: the flag is set first, then shutdown() wakes the thread from its endless
    // poll() with an end of stream. The descriptor is closed only after the join, so the thread
    // can't read from a reused number.
    ~SwayFocusEvents()
    {
        m_stopping = true;
        shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        close(m_fd);
    }

    // When the focus event for the app id arrived after the given moment, if it has.
    std::optional<Clock::time_point> focusedAfter(const QString &appId, Clock::time_point since)
    {
        // Events of earlier rounds stay in the list, so an app id occurs many times and only the
        // moment tells them apart: round 12 must skip what rounds 0 to 10 recorded for the same
        // window. The list is in arrival order, so the first match is the earliest.
        const std::lock_guard lock(m_mutex);
        for (const auto &[id, arrived] : m_events)
            if (id == appId && arrived >= since)
                return arrived;
        return std::nullopt;
    }

private:
    // A message is the 6 magic bytes, the payload length and the type as 32-bit numbers in native
    // byte order, then the payload. The subscription is 6 + 8 + 10 = 24 bytes. A short write
    // counts as failure.
    bool send(std::uint32_t type, const QByteArray &payload)
    {
        QByteArray message = "i3-ipc";
        const std::uint32_t header[2] = {std::uint32_t(payload.size()), type};
        message.append(reinterpret_cast<const char *>(header), sizeof header);
        message.append(payload);
        return write(m_fd, message.constData(), size_t(message.size())) == message.size();
    }
    // A stream socket may hand over fewer bytes than asked for, so this repeats until all are in.
    // End of stream or an error gives false; a size of 0 succeeds without reading.
    bool readExactly(char *into, size_t size)
    {
        while (size > 0) {
            const ssize_t got = read(m_fd, into, size);
            if (got <= 0)
                return false;
            into += got;
            size -= size_t(got);
        }
        return true;
    }
    // True means that one whole message was consumed and the stream still stands at a message
    // boundary, even if the message was of no interest. False ends the reader thread.
    bool readMessage()
    {
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, -1) <= 0)
            return false;
        // Taken as soon as bytes are readable, so reading and parsing the JSON don't count towards
        // the arrival time.
        const Clock::time_point arrived = Clock::now();
        char header[14];
        if (!readExactly(header, sizeof header) || std::memcmp(header, "i3-ipc", 6) != 0)
            return false;
        std::uint32_t length = 0;
        // The length follows the 6 magic bytes. The type in bytes 10 to 13 is not looked at; the
        // "change" field below picks out the focus events.
        std::memcpy(&length, header + 6, sizeof length);
        QByteArray payload(qsizetype(length), '\0');
        if (!readExactly(payload.data(), length))
            return false;
        const QJsonObject event = QJsonDocument::fromJson(payload).object();
        if (event.value(QStringLiteral("change")).toString() != QLatin1String("focus"))
            return true;
        const QString appId = event.value(QStringLiteral("container"))
                                  .toObject()
                                  .value(QStringLiteral("app_id"))
                                  .toString();
        {
            const std::lock_guard lock(m_mutex);
            m_events.emplace_back(appId, arrived);
        }
        return true;
    }

    int m_fd = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_mutex;
    // Guarded by m_mutex: the reader thread appends while the main thread searches.
    std::vector<std::pair<QString, Clock::time_point>> m_events;
};

} // namespace

// Returns 2 outside the private session, 1 when a switch goes unseen and 0 once the figures are
// printed; a failed setup step ends the process through qFatal.
int main(int argc, char **argv)
{
    if (qEnvironmentVariable("XDG_RUNTIME_DIR").indexOf(QStringLiteral("hushtone-session")) < 0) {
        std::fprintf(stderr, "run me through bench/run-wlr-focus-latency.sh\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QStringList appIds{QStringLiteral("org.example.First"),
                             QStringLiteral("org.example.Second")};
    for (const QString &id : appIds)
        if (!addDesktopEntry(id))
            qFatal("cannot write the desktop entry");
    // Built after both desktop entries are written, so they are there for it to find.
    const DesktopEntryIndex entries;

    HeadlessSway sway;
    QString error;
    if (!sway.start(&error))
        qFatal("%s", qPrintable(error));
    // Kept in the order of appIds: the loop below uses i % 2 as the index into both.
    std::vector<HeadlessSway::Window> windows;
    for (const QString &id : appIds) {
        const std::optional<HeadlessSway::Window> window = sway.openWindow(id);
        if (!window)
            qFatal("foot did not open a window: %s", qPrintable(sway.log()));
        windows.push_back(*window);
    }

    const std::unique_ptr<FrontmostApplicationSource> source =
        WlrForeignToplevelSource::create(entries, sway.displaySocket().toLocal8Bit());
    if (!source)
        qFatal("Sway offers no foreign-toplevel list");
    // Subscribed before the first switch, so no measured focus change can precede the
    // subscription.
    SwayFocusEvents focusEvents(sway.ipcSocket());

    // swaymsg runs from a shell of its own: forking it from this process would stall the
    // route's own thread and measure the fork.
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The shell gets the IPC socket as $0 and reads one container id per line, running one swaymsg
    // for each until its input closes.
    launcher.start(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("while read -r id; do swaymsg -s \"$0\" \"[con_id=$id] focus\" "
                                   ">/dev/null; done"),
                    sway.ipcSocket()});
    if (!launcher.waitForStarted())
        qFatal("cannot start the shell that runs swaymsg");

    std::vector<double> fromCompositor;
    std::vector<double> fromCommand;
    for (int i = 0; i < warmUpSwitches + switches; ++i) {
        // Even rounds go to the first application and odd ones to the second, so each round moves
        // focus away from the previous target. Focusing a window that already has focus would
        // bring no change to time.
        const QString target = appIds[i % 2];
        QEventLoop loop;
        std::optional<Clock::time_point> notified;
        // Connected before the command is sent, so the notification can't be missed. Notifications
        // for no application or for another one are ignored and the wait goes on.
        const QMetaObject::Connection connection =
            QObject::connect(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged,
                             &loop, [&](const std::optional<RunningApplication> &application) {
                                 if (application && application->bundleId == target) {
                                     notified = Clock::now();
                                     loop.quit();
                                 }
                             });
        // Bounds the wait at five seconds. With the loop as context, a timer left over from a
        // finished round dies with that loop and can't end a later one.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);

        // Read before the id is written, so the command figure includes the shell's work and the
        // start of swaymsg. It is also the lower bound for the focus event's search.
        const Clock::time_point started = Clock::now();
        launcher.write(QByteArray::number(windows[size_t(i % 2)].containerId) + '\n');
        loop.exec();
        QObject::disconnect(connection);
        std::optional<Clock::time_point> changed;
        // The compositor's event may still be on its way when the notification is already in.
        if (notified)
            processEventsUntil(
                [&] { return (changed = focusEvents.focusedAfter(target, started)).has_value(); },
                5000);
        // A round without both times ends the run, so the percentiles always rest on the full 200
        // samples.
        if (!notified || !changed) {
            std::fprintf(stderr, "switch %d to %s: %s\n", i, qPrintable(target),
                         notified ? "no focus event from Sway" : "no notification");
            return 1;
        }
        if (i < warmUpSwitches)
            continue;
        // Both threads use the same steady clock, so their times can be subtracted. With the event
        // 6.0 ms and the notification 6.4 ms after the start, the samples are 0.4 and 6.4.
        fromCompositor.push_back(millisecondsBetween(*changed, *notified));
        fromCommand.push_back(millisecondsBetween(started, *notified));
    }

    // End of input ends the shell's read loop; without it waitForFinished() would sit out its
    // timeout.
    launcher.closeWriteChannel();
    launcher.waitForFinished();
    const LatencyFigures compositor = latencyFigures(fromCompositor);
    const LatencyFigures command = latencyFigures(fromCommand);
    std::printf("wlroots route, headless Sway, %d switches between two applications\n", switches);
    std::printf("  Sway's focus event -> frontmostApplicationChanged: p50 %.3f ms  p99 %.3f ms  "
                "max %.3f ms\n",
                compositor.p50, compositor.p99, compositor.max);
    std::printf("  swaymsg started    -> frontmostApplicationChanged: p50 %.3f ms  p99 %.3f ms  "
                "max %.3f ms\n",
                command.p50, command.p99, command.max);
    return 0;
}
