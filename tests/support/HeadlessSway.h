// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <memory>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

// A Sway of the test's own on wlroots' headless backend with software rendering, in a
// runtime directory of its own, with Debian's foot as its clients. Everything it starts
// ends with it.
class HeadlessSway {
public:
    struct Window {
        qint64 pid = 0;
        // Sway's id of the window's container, for "[con_id=…] focus".
        qint64 containerId = 0;
    };

    HeadlessSway() = default;
    HeadlessSway(const HeadlessSway &) = delete;
    HeadlessSway &operator=(const HeadlessSway &) = delete;
    ~HeadlessSway()
    {
        for (const std::unique_ptr<QProcess> &client : m_clients)
            stop(*client);
        stop(m_sway);
    }

    // Starts Sway and waits until its IPC and Wayland sockets answer; false with a reason.
    bool start(QString *error)
    {
        if (!m_runtime.isValid()) {
            *error = QStringLiteral("no private runtime directory");
            return false;
        }
        QFile::setPermissions(m_runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile config(m_runtime.filePath(QStringLiteral("sway.config")));
        if (!config.open(QIODevice::WriteOnly) ||
            config.write("xwayland disable\ndefault_border none\n") < 0) {
            *error = QStringLiteral("cannot write the Sway configuration");
            return false;
        }
        config.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("SWAYSOCK"), ipcSocket());
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        m_sway.setProcessEnvironment(environment);
        endWithThisProcess(m_sway);
        m_sway.setStandardOutputFile(m_runtime.filePath(QStringLiteral("sway.log")));
        m_sway.setStandardErrorFile(m_runtime.filePath(QStringLiteral("sway.log")));
        QStringList arguments{QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
        // Sway refuses to run as root; in a user namespace of its own it runs as an ordinary
        // user that still owns everything the test made.
        if (geteuid() == 0)
            arguments = QStringList{QStringLiteral("--user"), QStringLiteral("--map-user=1000"),
                                    QStringLiteral("--map-group=1000")} +
                        arguments;
        m_sway.start(geteuid() == 0 ? QStringLiteral("unshare") : arguments.takeFirst(), arguments);
        if (!m_sway.waitForStarted()) {
            *error = QStringLiteral("cannot start Sway: ") + m_sway.errorString();
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        while (m_waylandSocket.isEmpty() ||
               !swaymsg({QStringLiteral("-t"), QStringLiteral("get_version")})) {
            if (m_sway.state() != QProcess::Running || timer.elapsed() > 15000) {
                *error = QStringLiteral("Sway did not start: ") + log();
                return false;
            }
            QThread::msleep(20);
            const QStringList sockets =
                QDir(m_runtime.path())
                    .entryList({QStringLiteral("wayland-*")}, QDir::System | QDir::NoDotAndDotDot);
            for (const QString &name : sockets)
                if (!name.endsWith(QLatin1String(".lock")))
                    m_waylandSocket = m_runtime.filePath(name);
        }
        return true;
    }

    // The compositor's Wayland socket, as an absolute path.
    QString displaySocket() const { return m_waylandSocket; }
    QString ipcSocket() const { return m_runtime.filePath(QStringLiteral("ipc.sock")); }
    qint64 pid() const { return m_sway.processId(); }
    QString log() const
    {
        QFile file(m_runtime.filePath(QStringLiteral("sway.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(2000))
                                              : QString();
    }

    // Opens a foot window with the app id and waits until Sway has mapped it.
    std::optional<Window> openWindow(const QString &appId, const QByteArray &dataDirs = {})
    {
        auto client = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandSocket);
        if (!dataDirs.isEmpty())
            environment.insert(QStringLiteral("XDG_DATA_DIRS"), QString::fromLocal8Bit(dataDirs));
        client->setProcessEnvironment(environment);
        endWithThisProcess(*client);
        client->setStandardErrorFile(QProcess::nullDevice());
        // cat ends when foot closes its terminal, so nothing outlives the window.
        client->start(QStringLiteral("foot"),
                      {QStringLiteral("--app-id=") + appId, QStringLiteral("--log-level=warning"),
                       QStringLiteral("cat")});
        if (!client->waitForStarted())
            return std::nullopt;
        Window window{client->processId(), 0};
        m_clients.push_back(std::move(client));
        QElapsedTimer timer;
        timer.start();
        while (!(window.containerId = containerOf(window.pid))) {
            if (timer.elapsed() > 15000)
                return std::nullopt;
            QThread::msleep(20);
        }
        return window;
    }

    // Ends the window's client and waits until Sway has let the window go.
    bool closeWindow(const Window &window)
    {
        for (const std::unique_ptr<QProcess> &client : m_clients)
            if (client->processId() == window.pid)
                stop(*client);
        QElapsedTimer timer;
        timer.start();
        while (containerOf(window.pid)) {
            if (timer.elapsed() > 15000)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    bool focus(const Window &window)
    {
        return swaymsg({QStringLiteral("[con_id=%1] focus").arg(window.containerId)});
    }

    // Ends the compositor at once, as a crash would.
    void kill()
    {
        ::kill(pid_t(m_sway.processId()), SIGKILL);
        m_sway.waitForFinished();
    }

    // Runs swaymsg against this Sway; true when every command in the reply succeeded.
    bool swaymsg(const QStringList &arguments, QByteArray *reply = nullptr) const
    {
        QProcess process;
        process.start(QStringLiteral("swaymsg"),
                      QStringList{QStringLiteral("-r"), QStringLiteral("-s"), ipcSocket()} +
                          arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return false;
        const QByteArray output = process.readAllStandardOutput();
        if (reply)
            *reply = output;
        return !output.contains("\"success\": false") && !output.contains("\"success\":false");
    }

private:
    qint64 containerOf(qint64 clientPid) const
    {
        QByteArray tree;
        if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree))
            return 0;
        return findContainer(QJsonDocument::fromJson(tree).object(), clientPid);
    }

    static qint64 findContainer(const QJsonObject &node, qint64 clientPid)
    {
        if (node.value(QStringLiteral("pid")).toInteger() == clientPid)
            return node.value(QStringLiteral("id")).toInteger();
        for (const QString &children : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")})
            for (const QJsonValue &child : node.value(children).toArray())
                if (const qint64 id = findContainer(child.toObject(), clientPid))
                    return id;
        return 0;
    }

    // A test that dies halfway leaves no compositor or client behind.
    static void endWithThisProcess(QProcess &process)
    {
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    QTemporaryDir m_runtime{QDir(qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath()))
                                .filePath(QStringLiteral("sway-XXXXXX"))};
    QProcess m_sway;
    QString m_waylandSocket;
    std::vector<std::unique_ptr<QProcess>> m_clients;
};
