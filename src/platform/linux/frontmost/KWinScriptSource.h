// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/FrontmostApplicationReporter.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QString>
#include <QTimer>

class DesktopEntryIndex;

// Follows the active window through a small script of the program's own that KWin runs
// (KDE Plasma 5.27 and 6, Wayland and X11): the script calls back on the session bus
// whenever the active window changes. Only KWin's own connection is heard. The script is
// unloaded again when the source goes, and loaded again when KWin restarts. GUI thread.
class KWinScriptSource final : public FrontmostApplicationSource, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.hushtone.Hushtone.KWinFocus")

public:
    // The source once KWin runs the script, or null when KWin with its scripting interface
    // is not on the session bus or refuses the script.
    static std::unique_ptr<KWinScriptSource> create(const DesktopEntryIndex &entries);
    ~KWinScriptSource() override;

    std::optional<RunningApplication> frontmostApplication() const override;

    // The name KWin knows the script by, and where the script calls.
    static QString pluginName();
    static QString callbackPath();
    static QString callbackInterface();
    // The script's text, calling back to this connection name; none unless the name is a
    // bus connection's unique name, which is all that may go into the script.
    static std::optional<QByteArray> scriptText(const QString &callbackService);

public Q_SLOTS:
    // What the script reports about the window that became active; all empty and pid 0
    // when no window is.
    Q_SCRIPTABLE void activeWindowChanged(const QString &desktopFileName,
                                          const QString &resourceClass, const QString &resourceName,
                                          int pid);

private:
    KWinScriptSource(const DesktopEntryIndex &entries, const QDBusConnection &bus);
    void watchKWin();
    bool load();
    bool runScript(int id);
    void kwinOwnerChanged(const QString &newOwner);
    void reloadAfterRestart();

    static constexpr std::chrono::milliseconds reloadInterval{500};
    static constexpr int maxReloadAttempts = 20;

    FrontmostApplicationReporter m_reporter;
    QDBusConnection m_bus;
    // KWin's connection while it runs the script; empty once it has left.
    QString m_kwinConnection;
    QString m_scriptPath;
    bool m_registered = false;
    bool m_loaded = false;
    bool m_strangerLogged = false;
    QTimer m_reloadTimer;
    int m_reloadAttempts = 0;
};
