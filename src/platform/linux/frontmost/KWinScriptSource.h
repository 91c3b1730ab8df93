// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/FrontmostApplicationReporter.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QString>
#include <QStringList>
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
    // What create() hands over: the source once KWin runs the script, or null when KWin with
    // its scripting interface is not on the session bus or refuses the script.
    using Made = std::function<void(std::unique_ptr<KWinScriptSource> source)>;

    // Asks KWin without waiting for it; `made` gets the source on a later turn of the event
    // loop. Nothing is handed over once `context` is gone, and what was still being asked
    // goes with it.
    static void create(const DesktopEntryIndex &entries, QObject *context, Made made);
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
    using Done = std::function<void(bool succeeded)>;

    void watchKWin();
    // Each step waits for KWin's answer to the one before without blocking.
    void load(Done loaded);
    void loadFresh(const QString &kwin, const Done &loaded);
    void runScript(int id, const Done &ran);
    void runAt(const QStringList &paths, int index, const Done &ran);
    void startLoadedScripts(const Done &ran);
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
    // Counts KWin's arrivals and departures: a reload that was asked for an earlier KWin is
    // not taken.
    int m_kwinRound = 0;
    // A change of KWin's owner while the first load is out waits for it to end.
    bool m_firstLoadOut = false;
    std::optional<QString> m_ownerMeanwhile;
};
