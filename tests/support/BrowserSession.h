// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real desktop pieces the browser tests and benchmarks drive, inside the private session
// of run-in-session.sh: the AT-SPI bus launcher, a window manager, a page server on
// 127.0.0.1 and the browsers themselves, each with a fresh profile. Every process started
// here runs in a process group of its own and the whole group is killed when the session ends.
class BrowserSession {
public:
    enum class Kind { chromium, firefox };

    BrowserSession();
    ~BrowserSession();
    BrowserSession(const BrowserSession &) = delete;
    BrowserSession &operator=(const BrowserSession &) = delete;

    // Each answers whether the piece is up; the error says why not.
    bool startAccessibilityBus();
    bool startWindowManager();
    bool startPageServer();
    QString error() const { return m_lastError; }

    // A page of the fixtures, by file name, as the browsers load it.
    QString pageUrl(const QString &page) const;

    // Starts a browser on this address and answers its process id; 0 when it did not start.
    // Unless forceAccessibility is false, Chromium builds its pages' trees at once rather
    // than when an assistive tool first asks for them.
    qint64 startBrowser(Kind kind, const QString &url, bool forceAccessibility = true);
    // Kills the browser (its whole process group) and waits until it has gone.
    void stopBrowser(qint64 pid);

    // Starts a plain X client whose window can take the focus from the browsers.
    bool startOtherWindow(const QString &title);

    // xdotool: the visible windows whose title matches this pattern, and input to them.
    static QStringList windowsNamed(const QString &pattern);
    static bool activateWindow(const QString &window);
    // Key combinations separated by spaces, as xdotool names them ("ctrl+t Return"), with a
    // pause after each.
    static bool pressKeys(const QString &keys, int pauseMs = 50);
    static bool typeText(const QString &text);

    static QString browserName(Kind kind)
    {
        return kind == Kind::chromium ? QStringLiteral("Chromium") : QStringLiteral("Firefox");
    }

private:
    QProcess *start(const QString &program, const QStringList &arguments);

    QTemporaryDir m_work;
    QList<QProcess *> m_processes;
    quint16 m_pagePort = 0;
    QString m_lastError;
};
