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
    if (!m_context.tray || m_context.tray->isAvailable())
        createIcon();
    if (m_context.tray)
        connect(m_context.tray, &TrayHost::availabilityChanged, this, [this](bool available) {
            if (available && !m_icon)
                createIcon();
        });
}

TrayItem::~TrayItem() = default;

bool TrayItem::isShown() const
{
    return m_icon && (!m_context.tray || m_context.tray->isAvailable());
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
