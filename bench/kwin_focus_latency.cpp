// SPDX-License-Identifier: GPL-3.0-or-later
// Latency of the KDE Plasma route: Debian's KWin 5.27 on its virtual backend with two Wayland
// clients, run through bench/run-kwin-focus-latency.sh. A driver script inside KWin moves
// focus between the two clients whenever this harness answers its pending call, 200 times.
// Prints p50/p99 of:
//  - client activated -> frontmostApplicationChanged: the reference point is the moment the
//    newly focused client learns from KWin that it is active (its steady-clock stamp; the
//    same clock as here). That is KWin's own focus change as the desktop sees it.
//  - request -> frontmostApplicationChanged: from this harness's answer to the driver, so it
//    also holds one bus hop into KWin and KWin's activation work; an upper bound.
//  - request -> client activated, KWin's own part, for comparison.
#include "LatencyFigures.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/frontmost/KWinScriptSource.h"
#include "support/CreatedNow.h"
#include "support/PrivateSession.h"
#include "support/VirtualKWin.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int switches = 200;

// Where the driver script inside KWin asks for the next window to activate; the answer
// waits until the harness wants the next switch.
class DriverRequests final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.hushtone.Hushtone.Bench")

public:
    // Sends the title of the window to activate; false when the driver has not asked yet.
    bool answer(const QString &title)
    {
        if (m_pending.type() != QDBusMessage::MethodCallMessage)
            return false;
        QDBusConnection::sessionBus().send(m_pending.createReply(title));
        m_pending = QDBusMessage();
        return true;
    }
    bool isWaiting() const { return m_pending.type() == QDBusMessage::MethodCallMessage; }

public Q_SLOTS:
    Q_SCRIPTABLE QString nextWindow()
    {
        setDelayedReply(true);
        m_pending = message();
        return {};
    }

private:
    QDBusMessage m_pending;
};

// The newest "active <title> <ns>" stamp each client printed, by title.
class ActivationStamps {
public:
    void watch(QProcess *client)
    {
        QObject::connect(client, &QProcess::readyReadStandardOutput, client, [this, client] {
            while (client->canReadLine()) {
                const QList<QByteArray> words = client->readLine().trimmed().split(' ');
                if (words.size() < 3 || words.first() != "active")
                    continue;
                const QString title = QString::fromUtf8(words.mid(1, words.size() - 2).join(' '));
                m_stamps[title] =
                    Clock::time_point(std::chrono::nanoseconds(words.last().toLongLong()));
                ++m_counts[title];
            }
        });
    }
    int count(const QString &title) const { return m_counts.value(title); }
    Clock::time_point stamp(const QString &title) const { return m_stamps.value(title); }

private:
    QHash<QString, Clock::time_point> m_stamps;
    QHash<QString, int> m_counts;
};

QString driverScript(const QString &service)
{
    return QStringLiteral(
               "function next() {\n"
               "    callDBus(\"%1\", \"/bench\", \"app.hushtone.Hushtone.Bench\", \"nextWindow\",\n"
               "             function (title) {\n"
               "        const all = workspace.windowList ? workspace.windowList()\n"
               "                                         : workspace.clientList();\n"
               "        for (const window of all) {\n"
               "            if (window.caption !== title) continue;\n"
               "            if (workspace.activeWindow !== undefined) workspace.activeWindow = "
               "window;\n"
               "            else workspace.activeClient = window;\n"
               "        }\n"
               "        next();\n"
               "    });\n"
               "}\n"
               "next();\n")
        .arg(service);
}

// Measures with KWin running; an error text when a step fails.
QString measure(VirtualKWin &kwin, const QStringList &ids)
{
    DesktopEntryIndex entries;
    ActivationStamps activations;
    QStringList titles;
    for (const QString &id : ids) {
        activations.watch(kwin.startClient(id, 1));
        titles.append(id + QStringLiteral(" 0"));
        const QString title = titles.last();
        if (!processEventsUntil([&] { return activations.count(title) > 0; }, 20000))
            return title + QStringLiteral(" did not become active");
    }

    std::unique_ptr<KWinScriptSource> source = createdNow<KWinScriptSource>(entries);
    if (!source)
        return QStringLiteral("no KWin script source; KWin said:\n") + kwin.log();
    std::optional<QString> reported;
    Clock::time_point reportedAt;
    QObject::connect(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged,
                     [&](const std::optional<RunningApplication> &application) {
                         reportedAt = Clock::now();
                         reported = application ? application->bundleId : std::nullopt;
                     });
    if (!processEventsUntil([&] { return reported == ids.last(); }, 10000))
        return QStringLiteral("the script did not report the first window");

    DriverRequests driver;
    QDBusConnection::sessionBus().registerObject(QStringLiteral("/bench"), &driver,
                                                 QDBusConnection::ExportScriptableSlots);
    QTemporaryDir folder;
    const QString driverPath = folder.filePath(QStringLiteral("driver.js"));
    QFile driverFile(driverPath);
    if (!driverFile.open(QIODevice::WriteOnly) ||
        driverFile.write(driverScript(QDBusConnection::sessionBus().baseService()).toUtf8()) < 0)
        return QStringLiteral("cannot write the driver script");
    driverFile.close();
    if (VirtualKWin::scripting(QStringLiteral("loadScript"),
                               {driverPath, QStringLiteral("hushtone-bench-driver")})
                .arguments()
                .value(0)
                .toInt() < 0 ||
        !VirtualKWin::startScripts())
        return QStringLiteral("KWin did not take the driver script");

    std::vector<double> fromClient;
    std::vector<double> fromRequest;
    std::vector<double> kwinPart;
    int unstamped = 0;
    for (int i = 0; i < switches; ++i) {
        const int target = i % 2;
        const QString &title = titles.at(target);
        const int seen = activations.count(title);
        if (!processEventsUntil([&] { return driver.isWaiting(); }, 5000))
            return QStringLiteral("the driver did not ask for switch %1").arg(i);
        const Clock::time_point requested = Clock::now();
        driver.answer(title);
        if (!processEventsUntil([&] { return reported == ids.at(target); }, 5000))
            return QStringLiteral("switch %1 to %2 was not reported").arg(i).arg(title);
        fromRequest.push_back(millisecondsBetween(requested, reportedAt));
        // Now and then the client's toolkit tells of no activation for a switch; such a
        // switch has no client stamp.
        if (!processEventsUntil([&] { return activations.count(title) > seen; }, 500)) {
            ++unstamped;
            continue;
        }
        const Clock::time_point activated = activations.stamp(title);
        fromClient.push_back(millisecondsBetween(activated, reportedAt));
        kwinPart.push_back(millisecondsBetween(requested, activated));
    }
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/bench"));

    const LatencyFigures request = latencyFigures(fromRequest);
    std::printf("%d focus switches, KWin 5.27 virtual backend, Wayland clients\n", switches);
    if (!fromClient.empty()) {
        const LatencyFigures client = latencyFigures(fromClient);
        const LatencyFigures kwinOwn = latencyFigures(kwinPart);
        std::printf("client activated -> signal   p50 %7.3f ms  p99 %7.3f ms  (%d of %d switches "
                    "stamped by the client)\n",
                    client.p50, client.p99, switches - unstamped, switches);
        std::printf("request -> client activated  p50 %7.3f ms  p99 %7.3f ms\n", kwinOwn.p50,
                    kwinOwn.p99);
    }
    std::printf("request -> signal            p50 %7.3f ms  p99 %7.3f ms\n", request.p50,
                request.p99);
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariable("XDG_RUNTIME_DIR").indexOf(QStringLiteral("hushtone-session")) < 0) {
        std::fprintf(stderr, "run me through bench/run-kwin-focus-latency.sh\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QStringList ids = {QStringLiteral("org.example.One"), QStringLiteral("org.example.Two")};
    for (const QString &id : ids)
        if (!addDesktopEntry(id)) {
            std::fprintf(stderr, "cannot write the desktop entry\n");
            return 1;
        }
    qRegisterMetaType<std::optional<RunningApplication>>();

    // Every way out of here stops KWin and its clients.
    VirtualKWin kwin{QStringLiteral(HUSHTONE_KWIN_TEST_CLIENT)};
    QString error = kwin.start();
    if (error.isEmpty())
        error = measure(kwin, ids);
    kwin.stop();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

#include "kwin_focus_latency.moc"
