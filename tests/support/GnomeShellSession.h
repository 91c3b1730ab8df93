// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real GNOME Shell, headless on a virtual monitor, as a Wayland compositor of its own
// inside the private session of run-in-session.sh, with real Wayland clients (Debian's foot)
// and a test-only extension (driver@hushtone.test) that moves focus on request and tells
// when the shell's focus changed. GSettings must be on the keyfile backend before the first
// GSettings call of the process, so that the shell and the test share one private store.
class GnomeShellSession {
public:
    GnomeShellSession();
    ~GnomeShellSession();
    GnomeShellSession(const GnomeShellSession &) = delete;
    GnomeShellSession &operator=(const GnomeShellSession &) = delete;

    // Copies the extension folder into the user's extension folder; its uuid is the
    // folder's name.
    static bool installExtension(const QString &sourceFolder);
    // Installs the test driver in the script form of the installed gnome-shell.
    static bool installDriver();
    // The build's copy of Hushtone's own extension in the installed gnome-shell's form.
    static QString focusExtensionFolder();
    // The major version of the installed gnome-shell (its --version), 0 when unknown.
    static int installedShellMajor();
    // Sets org.gnome.shell enabled-extensions.
    static bool setEnabledExtensions(const QStringList &uuids);

    // Starts the shell and waits until the test driver answers.
    bool start();
    // Ends the shell the way a crash does.
    void kill();
    // Ends the shell cleanly.
    void quit();
    bool isRunning() const { return m_shell.state() != QProcess::NotRunning; }
    QString shellLog() const;
    // The shell's Wayland display name, for clients of the test's own.
    QString waylandSocket() const { return m_waylandDisplay; }

    // Starts a foot window with this Wayland app id and title; waits until the shell shows
    // and focuses it. With a colour ("#ff00c0") the window is full screen and wholly of that
    // colour. The client's process id, or none.
    std::optional<qint64> openWindow(const QString &appId, const QString &title,
                                     const QString &fullScreenColour = {});
    // Moves focus to the window with this title; the shell's focus change time
    // (CLOCK_MONOTONIC, microseconds), 0 when focus did not change, none on failure.
    std::optional<qint64> activate(const QString &title);
    // Leaves no window focused.
    std::optional<qint64> unsetFocus();
    // Switches the shell's unsafe mode, under which any bus peer may use its private
    // interfaces such as org.gnome.Shell.Screenshot.
    bool setUnsafeMode(bool unsafe);

private:
    std::optional<qint64> driverCall(const QString &method, const QVariantList &arguments = {});
    bool focusedPidIs(qint64 pid);

    QTemporaryDir m_work;
    QProcess m_systemBus;
    QString m_systemBusAddress;
    QProcess m_shell;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    QString m_waylandDisplay;
};
