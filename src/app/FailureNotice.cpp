// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FailureNotice.h"

#include "engine/ColorFilterController.h"
#include "platform/linux/session/DesktopNotifications.h"
#include "ui/ViewContext.h"

#include <QApplication>
#include <QWidget>

// Watches the filter controller and raises one desktop notification when its last run turns from
// succeeded to failed. Each change signal leads to follow(), which compares the controller's state
// with m_failing and acts only on a difference. The constructor seeds m_failing from the
// controller, so a failure already present at that moment raises nothing.
FailureNotice::FailureNotice(ViewContext &context, DesktopNotifications &notifications,
                             QObject *parent)
    : QObject(parent), m_context(context), m_notifications(notifications),
      m_failing(context.controller.lastRunFailed())
{
    connect(&m_context.controller, &ColorFilterController::changed, this, &FailureNotice::follow);
}

bool FailureNotice::anyWindowShown()
{
    const QStringList ownWindows{QStringLiteral("fadow-settings"), QStringLiteral("fadow-help")};
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&ownWindows](const QWidget *window) {
        return ownWindows.contains(window->objectName()) && window->isVisible() &&
               !window->isMinimized();
    });
}

void FailureNotice::follow()
{
    const bool failing = m_context.controller.lastRunFailed();
    if (failing == m_failing)
        return;
    // Stored before the window test, so a failure that began with a window on screen is not
    // announced when that window closes later.
    m_failing = failing;
    // A window on screen shows the banner itself.
    if (!failing || anyWindowShown())
        return;
    const DesktopNotification notice{
        tr("Hushtone couldn't switch the filter"),
        tr("The screen stays as it is until a switch works again. Help shows what to check."),
        {{QStringLiteral("default"), tr("Open Help")}, {QStringLiteral("help"), tr("Open Help")}}};
    // The chosen action's key is ignored, since both actions open Help.
    m_notifications.notify(notice, [this](const QString &) {
        if (m_context.openWindow)
            m_context.openWindow(QStringLiteral("fadow-help"));
    });
}
