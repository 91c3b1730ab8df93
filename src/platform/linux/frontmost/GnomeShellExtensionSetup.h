// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/ShellExtensionFacts.h"
#include "platform/linux/session/DisplaySession.h"

#include <functional>
#include <optional>
#include <QDBusConnection>
#include <QString>
#include <QStringList>

class DefaultsStore;
class QObject;

// Where Hushtone's GNOME Shell extension stands after its setup (ensureShellExtension).
enum class ShellExtensionState {
    // GNOME Shell is not on the session bus; nothing was looked at or written.
    notGnomeShell,
    // The user said no, now or at an earlier launch; nothing was written.
    declined,
    // The question was closed without an answer (closed, Escape, a quit); nothing was
    // written or remembered, so the next launch asks again.
    unanswered,
    // The user turned all extensions off in GNOME; that choice is left alone.
    userExtensionsOff,
    // The extension could not be installed or enabled; the reason is logged.
    failed,
    // The shell is newer than every version the extension names, so the shell would not load
    // it; nothing was written. Logged; the user is told once per shell version.
    newerShell,
    // The running shell has the extension enabled.
    running,
    // Enabled, and the running shell is still loading it (it loads modules asynchronously
    // from 45 on): ask again shortly.
    starting,
    // Enabled; GNOME Shell loads it when it restarts (on X11: Alt+F2, "r") or at next login.
    afterShellRestart,
    // Enabled; a Wayland session loads it only after the user logs out and in once.
    afterRelogin,
};

// Asks the user whether the extension may be installed and enabled; reloginNeeded tells
// whether the user will have to log out and in once before it runs. Answers the user's
// explicit choice, or none when the question went away without one.
using ShellExtensionConsent = std::function<std::optional<bool>(bool reloginNeeded)>;

struct ShellExtensionTarget {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // $XDG_DATA_HOME/gnome-shell/extensions
    QString extensionsFolder;
    // Where a copy installed for every user (by the package) may be, in GNOME Shell's order.
    QStringList systemExtensionsFolders;
    DisplaySession session = currentDisplaySession();
};

inline constexpr auto shellExtensionUuid = "focus@hushtone.app";
// The settings-store key that remembers the user's refusal.
inline constexpr auto declinedShellExtensionKey = "declinedShellExtension";

// GNOME Shell dropped its X11 session with version 49: from then on the extension is the
// only way to learn the frontmost application.
inline constexpr int firstShellWithoutX11 = 49;

// The major version of the GNOME Shell on the bus, if one runs and says it, asked without
// waiting: `answered` gets it on a later turn of the event loop, and is not called once
// `context` is gone.
void askRunningShellMajorVersion(const QDBusConnection &bus, QObject *context,
                                 std::function<void(std::optional<int> major)> answered);

// Whether GNOME's settings have Hushtone's extension enabled, with user extensions allowed: a
// running shell loads it then. Reads the settings only, so it never waits for the shell.
bool shellExtensionEnabledInSettings();

// Forgets an earlier refusal, so the next ensureShellExtension() asks again.
void forgetDeclinedShellExtension(DefaultsStore &defaults);

// The user's own extension folder of GNOME Shell.
QString userShellExtensionsFolder();
// gnome-shell/extensions in each system data folder ($XDG_DATA_DIRS).
QStringList systemShellExtensionsFolders();

// Where the setup left the extension, and the shell's major version as it said it.
struct ShellExtensionOutcome {
    ShellExtensionState state = ShellExtensionState::notGnomeShell;
    std::optional<int> shellMajor;
};

// Makes sure the extension that tells Hushtone the focused application is installed in the
// user's extension folder (replaced when this program's copy is newer, or fits the running
// shell where the installed one does not) and enabled, asking the user first unless they
// agreed before (the extension is already enabled) or refused before (remembered in the
// store). A copy installed for every user that fits the shell and is as new as this
// program's is enabled as it is instead: nothing is written into the home then, and a copy
// written there earlier is removed. The shell is asked without waiting (askShellExtensionFacts,
// then the request to enable it): `done` gets the outcome on a later turn of the event loop.
// Once `context` is gone nothing more is asked of the shell, enabled or called back; an
// answer the user gave meanwhile is still kept. `defaults` outlives the context. GUI thread.
void ensureShellExtension(DefaultsStore &defaults, ShellExtensionConsent askForConsent,
                          QObject *context, std::function<void(ShellExtensionOutcome)> done);
void ensureShellExtension(DefaultsStore &defaults, ShellExtensionConsent askForConsent,
                          QObject *context, std::function<void(ShellExtensionOutcome)> done,
                          ShellExtensionTarget target);

// What the setup makes of the facts: where the extension stands, or, when the user agreed
// and the files are in place, that the shell is to enable it.
struct ShellExtensionDecision {
    // Set when nothing more is asked of the shell.
    std::optional<ShellExtensionState> settled;
    // The copy installed for every user is the one enabled.
    bool forEveryUser = false;
    // The running shell has loaded these very files, so it is asked again how it stands
    // with them once it has enabled them.
    bool loadsNow = false;
    // Files were written for the shell's next start.
    bool filesReplaced = false;
};

// The setup's decision on what the shell said: may ask the user, write the extension's files
// and remember a refusal, but never waits for the shell. GUI thread.
ShellExtensionDecision decideShellExtension(const ShellExtensionFacts &facts,
                                            DefaultsStore &defaults,
                                            const ShellExtensionConsent &askForConsent,
                                            const ShellExtensionTarget &target);
// Once the shell has answered the request to enable the extension (enabledByShell: it did so
// itself): enables it in GNOME's settings otherwise, and logs. False when neither could.
bool finishEnablingShellExtension(const ShellExtensionDecision &decision, bool enabledByShell);
// Where the extension just enabled stands, from the shell's word on it then (asked only when
// the decision says it loads now).
ShellExtensionState enabledShellExtensionState(const ShellExtensionDecision &decision,
                                               const std::optional<LoadedShellExtension> &loaded,
                                               DisplaySession session);
