// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShellExtensionStartup.h"

#include "app/FadowApp.h"
#include "app/ShellExtensionConsent.h"
#include "model/AppSettings.h"
#include "model/DefaultsStore.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

namespace {
// A shell that has just started loads its extensions within a second or two; past this the
// extension is left to the shell's next start.
constexpr int loadingChecks = 20;
constexpr int loadingCheckIntervalMs = 250;
const QString toldNewerShellKey = QStringLiteral("toldShellNewerThanExtension");

void setUp(FadowApp &fadow, int checksLeft, const std::function<void()> &reloginNeeded)
{
    DefaultsStore &defaults = fadow.settings().defaults();
    const ShellExtensionState state = ensureShellExtension(defaults, askForShellExtensionConsent);
    auto *workspace = qobject_cast<LinuxWorkspace *>(&fadow.workspace());
    if (workspace && (state != ShellExtensionState::starting || checksLeft == 0))
        workspace->shellExtensionSetUp(state);
    if (state == ShellExtensionState::starting && checksLeft > 0) {
        QTimer::singleShot(
            loadingCheckIntervalMs, QCoreApplication::instance(),
            [&fadow, checksLeft, reloginNeeded] { setUp(fadow, checksLeft - 1, reloginNeeded); });
    } else if (state == ShellExtensionState::afterRelogin) {
        if (reloginNeeded)
            reloginNeeded();
    } else if (state == ShellExtensionState::newerShell) {
        // The log says it at every launch; the dialog once for each newer shell.
        const std::optional<int> shell = runningShellMajorVersion(QDBusConnection::sessionBus());
        if (shell && defaults.value(toldNewerShellKey).value_or(QVariant()).toInt() != *shell) {
            tellShellIsNewerThanExtension(*shell);
            defaults.write(toldNewerShellKey, *shell);
        }
    }
}
} // namespace

void startShellExtension(FadowApp &fadow, std::function<void()> reloginNeeded)
{
    // The main window's banner offers the same setup again, also after a refusal.
    if (auto *workspace = qobject_cast<LinuxWorkspace *>(&fadow.workspace()))
        workspace->setFrontmostSetUp([&fadow, reloginNeeded] {
            forgetDeclinedShellExtension(fadow.settings().defaults());
            setUp(fadow, loadingChecks, reloginNeeded);
        });
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [&fadow, reloginNeeded = std::move(reloginNeeded)] {
                           setUp(fadow, loadingChecks, reloginNeeded);
                       });
}
