// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An X server of the test's own beside the session's, for a test that takes it away under the
// program. Xvfb picks a free display number itself (-displayfd): runs at the same time on one
// machine, in whatever mount namespace, never meet on one display.
class PrivateXServer {
public:
    ~PrivateXServer() { stop(); }

    // The display name (":N") once the server takes clients; empty when it did not start.
    // Xvfb compiles its keymap with a process of its own first, which takes seconds on a
    // loaded machine.
    QString start()
    {
        stop();
        const QString displayFile = m_dir.filePath(QStringLiteral("display"));
        QFile::remove(displayFile);
        const QString log = m_dir.filePath(QStringLiteral("xvfb.log"));
        m_xvfb.setStandardOutputFile(log);
        m_xvfb.setStandardErrorFile(log, QIODevice::Append);
        // -noreset: without it the server resets when its last client leaves, mid-test.
        m_xvfb.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec Xvfb -displayfd 3 -noreset -nolisten tcp 3>\"$0\""),
                      displayFile});
        if (!m_xvfb.waitForStarted())
            return {};
        QElapsedTimer waited;
        waited.start();
        QFile file(displayFile);
        while (file.size() == 0) {
            if (m_xvfb.waitForFinished(50) || waited.elapsed() > 60000) {
                QFile said(log);
                const QByteArray words = said.open(QIODevice::ReadOnly) ? said.readAll() : "";
                qWarning("Xvfb did not start: %s", words.constData());
                stop();
                return {};
            }
        }
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QStringLiteral(":") + QString::fromLatin1(file.readAll()).trimmed();
    }

    // Takes the server away at once, as a crash would; true once it is gone.
    bool stop()
    {
        if (m_xvfb.state() == QProcess::NotRunning)
            return true;
        m_xvfb.kill();
        return m_xvfb.waitForFinished();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_xvfb;
};
