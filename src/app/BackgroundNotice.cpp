// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BackgroundNotice.h"

#include "app/FailureNotice.h"
#include "platform/linux/session/BackgroundPortal.h"
#include "platform/linux/session/DesktopNotifications.h"
#include "platform/LoginStart.h"
#include "ui/ViewContext.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// Notices when the last window closes and tells the user, at most once per object, that the
// program is still running. The event filter spots the close, windowClosed decides on the next
// turn of the event loop whether a message is needed, and the message goes out through the portal
// or as a notification. m_told ends the work after the first message. The context, the
// notifications and the portal are not owned and must outlive this object.
BackgroundNotice::BackgroundNotice(ViewContext &context, DesktopNotifications &notifications,
                                   std::function<bool()> trayItemShown, BackgroundPortal *portal,
                                   QObject *parent)
    : QObject(parent), m_context(context), m_notifications(notifications),
      m_trayItemShown(std::move(trayItemShown)), m_portal(portal)
{
    // The help window is made on first use, so the windows are watched through the
    // application rather than one by one.
    qApp->installEventFilter(this);
}

bool BackgroundNotice::eventFilter(QObject *watched, QEvent *event)
{
    // An application-wide filter sees the events of all objects in the GUI thread, so the cheap
    // tests come before the name comparison.
    if (!m_told && event->type() == QEvent::Close && watched->isWidgetType()) {
        const QString name = watched->objectName();
        if (name == QLatin1String("fadow-settings") || name == QLatin1String("fadow-help"))
            // The window is hidden only once the close has been accepted.
            QTimer::singleShot(0, this, &BackgroundNotice::windowClosed);
    }
    return QObject::eventFilter(watched, event);
}

void BackgroundNotice::windowClosed()
{
    // Two windows closed together queue two calls, so m_told is tested again here. Returning
    // because a window or the tray item is still shown leaves m_told false, and a later close gets
    // another chance. An empty m_trayItemShown counts as no tray item.
    if (m_told || FailureNotice::anyWindowShown() || (m_trayItemShown && m_trayItemShown()))
        return;
    // Set before anything is sent, so a message that fails is not tried again.
    m_told = true;
    if (m_portal && m_portal->isOffered()) {
        tellThePortal();
        return;
    }
    const DesktopNotification notice{
        tr("Hushtone keeps working"),
        tr("With no window open, Hushtone goes on switching the filter in the background. "
           "Start Hushtone again to open its window, or choose Quit there to stop it."),
        {{QStringLiteral("default"), tr("Open Hushtone")},
         {QStringLiteral("open"), tr("Open Hushtone")},
         {QStringLiteral("quit"), tr("Quit Hushtone")}}};
    // Only "quit" is singled out. The other keys, "default" for a click on the notification itself
    // and "open" for its button, both lead to the settings window.
    m_notifications.notify(notice, [this](const QString &key) {
        // Queued, so that this callback returns before the application begins to quit.
        if (key == QLatin1String("quit"))
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        else if (m_context.openWindow)
            m_context.openWindow(QStringLiteral("fadow-settings"));
    });
}

void BackgroundNotice::tellThePortal()
{
    // The request also carries the start-at-login choice, which it would otherwise undo.
    const bool autostart = m_context.loginStart && m_context.loginStart->isEnabled();
    // Relies on windowClosed having checked that m_portal is set. The --background option in the
    // command starts the program without opening its window.
    m_portal->requestBackground(tr("Hushtone keeps switching the filter with no window open."),
                                autostart,
                                {QStringLiteral("hushtone"), QStringLiteral("--background")});
    m_portal->setStatus(tr("Switching the grayscale filter as you work"));
}
