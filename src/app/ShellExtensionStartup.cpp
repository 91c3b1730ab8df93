// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShellExtensionStartup.h"

#include "app/FadowApp.h"
#include "app/ShellExtensionConsent.h"
#include "model/AppSettings.h"
#include "model/DefaultsStore.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"

#include <QTimer>

namespace {
// A shell that has just started loads its extensions within a second or two; past this the
// extension is left to the shell's next start.
constexpr int loadingChecks = 20;
constexpr int loadingCheckIntervalMs = 250;
const QString toldNewerShellKey = QStringLiteral("toldShellNewerThanExtension");

// One setup at a time: the shell's answers, the user's question and the checks while the
// shell loads the extension all belong to it. Goes with the workspace, and its questions
// still out with it.
class ShellExtensionRuns final : public QObject {
public:
    ShellExtensionRuns(FadowApp &fadow, std::function<void()> reloginNeeded)
        : QObject(&fadow.workspace()), m_fadow(fadow), m_reloginNeeded(std::move(reloginNeeded))
    {
        m_nextCheck.setSingleShot(true);
        m_nextCheck.setInterval(loadingCheckIntervalMs);
        connect(&m_nextCheck, &QTimer::timeout, this, &ShellExtensionRuns::run);
    }

    // Sets the extension up with the full patience for a loading shell. A setup whose
    // questions are still out answers for this request too: a second one would ask the user
    // twice.
    void request()
    {
        if (m_asking)
            return;
        m_nextCheck.stop();
        m_checksLeft = loadingChecks;
        run();
    }

private:
    void run()
    {
        m_asking = true;
        ensureShellExtension(m_fadow.settings().defaults(), askForShellExtensionConsent, this,
                             [this](ShellExtensionOutcome outcome) { settled(outcome); });
    }

    void settled(ShellExtensionOutcome outcome)
    {
        m_asking = false;
        const ShellExtensionState state = outcome.state;
        auto *workspace = qobject_cast<LinuxWorkspace *>(&m_fadow.workspace());
        if (workspace && (state != ShellExtensionState::starting || m_checksLeft == 0))
            workspace->shellExtensionSetUp(state);
        if (state == ShellExtensionState::starting && m_checksLeft > 0) {
            --m_checksLeft;
            m_nextCheck.start();
        } else if (state == ShellExtensionState::afterRelogin) {
            if (m_reloginNeeded)
                m_reloginNeeded();
        } else if (state == ShellExtensionState::newerShell) {
            // The log says it at every launch; the dialog once for each newer shell.
            DefaultsStore &defaults = m_fadow.settings().defaults();
            const std::optional<int> shell = outcome.shellMajor;
            if (shell && defaults.value(toldNewerShellKey).value_or(QVariant()).toInt() != *shell) {
                tellShellIsNewerThanExtension(*shell);
                defaults.write(toldNewerShellKey, *shell);
            }
        }
    }

    FadowApp &m_fadow;
    std::function<void()> m_reloginNeeded;
    int m_checksLeft = loadingChecks;
    bool m_asking = false;
    QTimer m_nextCheck;
};
} // namespace

void startShellExtension(FadowApp &fadow, std::function<void()> reloginNeeded)
{
    auto *runs = new ShellExtensionRuns(fadow, std::move(reloginNeeded));
    // The main window's banner offers the same setup again, also after a refusal.
    if (auto *workspace = qobject_cast<LinuxWorkspace *>(&fadow.workspace()))
        workspace->setFrontmostSetUp([&fadow, runs] {
            forgetDeclinedShellExtension(fadow.settings().defaults());
            runs->request();
        });
    QTimer::singleShot(0, runs, [runs] { runs->request(); });
}
