// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayMenu.h"

#include "app/StartAtLoginAction.h"
#include "app/TrayState.h"
#include "engine/ColorFilterController.h"
#include "engine/PauseSchedule.h"
#include "model/AppSettings.h"
#include "ui/ViewContext.h"

#include <QCoreApplication>

// Builds the menu once, top to bottom, and afterwards only rewrites texts and enabled states in
// place. The constructor runs the add steps first because follow() uses the state line and the
// switch without a null check, and the first follow() fills in their empty texts. Clicks act on
// the settings, the pause schedule or the window opener held in the context, which must outlive
// the menu. What the entries then show comes from follow(), which reads everything anew on each
// change signal.
TrayMenu::TrayMenu(ViewContext &context, QWidget *parent) : QMenu(parent), m_context(context)
{
    addStateLine();
    addSwitch();
    addPause();
    addSeparator();
    addWindows();
    addStartAtLogin();
    addSeparator();
    addQuit();
    connect(&m_context.settings, &AppSettings::changed, this, &TrayMenu::follow);
    connect(&m_context.controller, &ColorFilterController::changed, this, &TrayMenu::follow);
    follow();
}

void TrayMenu::addStateLine()
{
    // Says, does nothing: a line of text the desktop draws as such.
    m_stateLine = addAction(QString());
    m_stateLine->setEnabled(false);
}

void TrayMenu::addSwitch()
{
    m_switch = addAction(QString());
    // The setting is read at the click, not when the menu is built, so the entry flips whatever
    // value holds by then.
    connect(m_switch, &QAction::triggered, this,
            [this] { m_context.settings.setIsEnabled(!m_context.settings.isEnabled()); });
}

void TrayMenu::addPause()
{
    // Without a pause schedule none of these entries exist: m_pauses stays empty and m_resume
    // null, and follow() copes with both.
    PauseSchedule *pause = m_context.pause;
    if (!pause)
        return;
    using std::chrono::minutes;
    // The click handlers copy the schedule's pointer and the length, since they run long after
    // this function has returned.
    const auto pauseFor = [this, pause](const QString &text, minutes length) {
        QAction *action = addAction(text);
        connect(action, &QAction::triggered, this, [pause, length] { pause->pauseFor(length); });
        m_pauses.append(action);
    };
    pauseFor(tr("Pause for 15 minutes"), minutes(15));
    pauseFor(tr("Pause for 1 hour"), minutes(60));
    QAction *tomorrow = addAction(tr("Pause until tomorrow"));
    connect(tomorrow, &QAction::triggered, this, [pause] { pause->pauseUntilTomorrow(); });
    m_pauses.append(tomorrow);
    // Kept out of m_pauses because it depends on a pause being there, not on the master switch.
    m_resume = addAction(tr("Resume"));
    connect(m_resume, &QAction::triggered, this, [pause] { pause->resume(); });
}

void TrayMenu::addWindows()
{
    QAction *open = addAction(tr("Open Hushtone"));
    connect(open, &QAction::triggered, this, [this] {
        // Checked at the click, since the context is held by reference and may get its opener
        // later.
        if (m_context.openWindow)
            m_context.openWindow(QStringLiteral("fadow-settings"));
    });
    QAction *help = addAction(tr("Help"));
    connect(help, &QAction::triggered, this, [this] {
        if (m_context.openWindow)
            m_context.openWindow(QStringLiteral("fadow-help"));
    });
}

void TrayMenu::addStartAtLogin()
{
    if (m_context.loginStart)
        addStartAtLoginAction(*this, *m_context.loginStart);
}

void TrayMenu::addQuit()
{
    QAction *quit = addAction(tr("Quit"));
    // Queued, so that the menu's own click has finished before the event loop ends.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TrayMenu::follow()
{
    const std::optional<PausePeriod> pause = m_context.settings.pause();
    const QString line =
        trayStateLine(trayStateOf(m_context.settings, m_context.controller), pause);
    if (m_stateLine->text() != line)
        m_stateLine->setText(line);
    const QString switchText =
        m_context.settings.isEnabled() ? tr("Turn Hushtone Off") : tr("Turn Hushtone On");
    if (m_switch->text() != switchText)
        m_switch->setText(switchText);
    // Pausing means something only while Hushtone is on; a pause can be moved while it runs.
    for (QAction *action : std::as_const(m_pauses))
        action->setEnabled(m_context.settings.isEnabled());
    // Independent of the master switch: with Hushtone off and a pause still stored, the pause
    // entries are disabled while Resume stays enabled.
    if (m_resume)
        m_resume->setEnabled(pause.has_value());
}
