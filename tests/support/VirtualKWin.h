// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/common/BoundedDBusCall.h"
#include "support/PrivateSession.h"

#include <memory>
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <vector>

// Debian's KWin 5.27 on its virtual backend, on the private session bus and runtime folder
// of run-in-session.sh, with Wayland test clients. Everything it starts stops with it.
class VirtualKWin {
public:
    static constexpr const char *socketName = "hushtone-kwin";

    explicit VirtualKWin(QString clientProgram) : m_client(std::move(clientProgram)) {}
    ~VirtualKWin() { stop(); }
    VirtualKWin(const VirtualKWin &) = delete;
    VirtualKWin &operator=(const VirtualKWin &) = delete;

    // Starts KWin and waits until its scripting interface answers; an error text if not.
    QString start()
    {
        // The installed binary carries file capabilities, which this container refuses to
        // run; a plain copy has none.
        const QString binary = m_folder.filePath(QStringLiteral("kwin_wayland"));
        if (!QFile::exists(binary) && !QFile::copy(QStringLiteral("/usr/bin/kwin_wayland"), binary))
            return QStringLiteral("cannot copy /usr/bin/kwin_wayland");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // Software compositing: no GPU here, and the tests look at focus only.
        environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q"));
        m_kwin.setProcessEnvironment(environment);
        m_kwin.setProcessChannelMode(QProcess::MergedChannels);
        m_kwin.setStandardOutputFile(m_folder.filePath(QStringLiteral("kwin.log")));
        m_kwin.start(binary,
                     {QStringLiteral("--virtual"), QStringLiteral("--socket"),
                      QString::fromLatin1(socketName), QStringLiteral("--no-lockscreen"),
                      QStringLiteral("--no-global-shortcuts"), QStringLiteral("--no-kactivities"),
                      QStringLiteral("--width"), QStringLiteral("1024"), QStringLiteral("--height"),
                      QStringLiteral("768")});
        if (!m_kwin.waitForStarted(10000))
            return QStringLiteral("kwin_wayland did not start: ") + m_kwin.errorString();
        // KWin takes its bus name before it offers /Scripting.
        if (!processEventsUntil(
                [] {
                    return scripting(QStringLiteral("isScriptLoaded"), {QStringLiteral("none")})
                               .type() == QDBusMessage::ReplyMessage;
                },
                30000))
            return QStringLiteral("KWin's scripting interface did not answer: ") + log();
        return {};
    }

    void stop()
    {
        for (const std::unique_ptr<QProcess> &process : m_clients) {
            process->kill();
            process->waitForFinished(5000);
        }
        m_clients.clear();
        if (m_kwin.state() != QProcess::NotRunning) {
            m_kwin.terminate();
            if (!m_kwin.waitForFinished(10000)) {
                m_kwin.kill();
                m_kwin.waitForFinished(5000);
            }
        }
    }

    // KWin gone at once, as in a crash.
    void crash()
    {
        m_kwin.kill();
        m_kwin.waitForFinished(5000);
    }

    QString log() const
    {
        QFile file(m_folder.filePath(QStringLiteral("kwin.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A client process with windows titled "<appId> 0", "<appId> 1", ...; each window takes
    // focus when it appears. Its output says when a window became active.
    QProcess *startClient(const QString &appId, int windows)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(socketName));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(m_client, {appId, QString::number(windows)});
        process->waitForStarted(10000);
        m_clients.push_back(std::move(process));
        return m_clients.back().get();
    }

    // Makes the window with this title active, as the user's click would; answers whether
    // KWin ran the request.
    bool activate(const QString &title)
    {
        const QString path =
            m_folder.filePath(QStringLiteral("activate-%1.js").arg(++m_activations));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(
            QStringLiteral("const wanted = \"%1\";\n"
                           "const all = workspace.windowList ? workspace.windowList() "
                           ": workspace.clientList();\n"
                           "for (const window of all) {\n"
                           "    if (window.caption !== wanted) continue;\n"
                           "    if (workspace.activeWindow !== undefined) workspace.activeWindow "
                           "= window;\n"
                           "    else workspace.activeClient = window;\n"
                           "}\n")
                .arg(title)
                .toUtf8());
        script.close();
        // Each request is a script of its own that stays loaded: unloading it right away
        // could stop it before KWin has run it.
        const QDBusMessage id =
            scripting(QStringLiteral("loadScript"),
                      {path, QStringLiteral("hushtone-test-activate-%1").arg(m_activations)});
        if (id.type() != QDBusMessage::ReplyMessage || id.arguments().value(0).toInt() < 0)
            return false;
        return startScripts();
    }

    // Runs every loaded script that does not run yet. (Running one by the number KWin gave
    // it can reach another: KWin hands out numbers by the count of scripts it holds.)
    static bool startScripts()
    {
        return scripting(QStringLiteral("start"), {}).type() == QDBusMessage::ReplyMessage;
    }

    static QDBusMessage scripting(const QString &method, const QVariantList &arguments)
    {
        return callBounded(QDBusConnection::sessionBus(), QStringLiteral("org.kde.KWin"),
                           QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                           method, arguments);
    }

    static bool isScriptLoaded(const QString &pluginName)
    {
        const QDBusMessage reply = scripting(QStringLiteral("isScriptLoaded"), {pluginName});
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

private:
    QTemporaryDir m_folder;
    QString m_client;
    QProcess m_kwin;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    int m_activations = 0;
};
