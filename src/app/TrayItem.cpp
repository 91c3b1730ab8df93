// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayItem.h"

#include "app/TrayMenu.h"
#include "app/TrayState.h"
#include "engine/ColorFilterController.h"
#include "model/AppSettings.h"
#include "platform/TrayHost.h"
#include "ui/ViewContext.h"

#include <QSystemTrayIcon>

TrayItem::TrayItem(ViewContext &context, std::function<void()> toggleMainWindow, QObject *parent)
    : QObject(parent), m_context(context), m_toggle(std::move(toggleMainWindow)),
      m_menu(std::make_unique<TrayMenu>(context))
{
    if (!m_context.tray) {
        createIcon();
        return;
    }
    // The desktop is asked at start without waiting for it: the icon comes with its answer.
    if (m_context.tray->hasAnswered() && m_context.tray->isAvailable())
        createIcon();
    connect(m_context.tray, &TrayHost::answered, this, [this] {
        if (!m_icon && m_context.tray->isAvailable())
            createIcon();
    });
    connect(m_context.tray, &TrayHost::availabilityChanged, this, [this](bool available) {
        if (available && !m_icon)
            createIcon();
    });
}

TrayItem::~TrayItem() = default;

bool TrayItem::isShown() const
{
    // Asked before the desktop's first answer, this waits for it. The icon that the answer
    // brings may still be on its way, a turn of the event loop later.
    return !m_context.tray || m_context.tray->isAvailable();
}

void TrayItem::createIcon()
{
    m_icon = std::make_unique<QSystemTrayIcon>();
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && m_toggle)
                    m_toggle();
            });
    connect(&m_context.settings, &AppSettings::changed, this, &TrayItem::follow);
    connect(&m_context.controller, &ColorFilterController::changed, this, &TrayItem::follow);
    follow();
    m_icon->show();
}

void TrayItem::follow()
{
    const TrayState state = trayStateOf(m_context.settings, m_context.controller);
    const QString tip = tr("Hushtone: %1").arg(trayStateLine(state, m_context.settings.pause()));
    if (m_icon->toolTip() != tip)
        m_icon->setToolTip(tip);
    // Setting the same icon again would make the desktop load and draw it again.
    const QString iconName = trayStateIconName(state);
    if (m_shownIconName != iconName) {
        m_shownIconName = iconName;
        m_icon->setIcon(trayStateIcon(state));
    }
}
