// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/TrayHostWatcher.h"

#include "platform/linux/session/StatusNotifierHostWatch.h"
#include "platform/linux/session/XEmbedTrayWatch.h"

namespace {
constexpr int xembedSettlingMs = 2000;
}

TrayHostWatcher::TrayHostWatcher(QObject *parent)
    : TrayHost(parent),
      m_statusNotifier(new StatusNotifierHostWatch(QDBusConnection::sessionBus(), this)),
      m_xembed(new XEmbedTrayWatch(this))
{
    m_xembedSettling.setSingleShot(true);
    m_xembedSettling.setInterval(xembedSettlingMs);
    connect(&m_xembedSettling, &QTimer::timeout, this, &TrayHostWatcher::update);
    connect(m_statusNotifier, &StatusNotifierHostWatch::availabilityChanged, this,
            &TrayHostWatcher::update);
    connect(m_xembed, &XEmbedTrayWatch::availabilityChanged, this, [this](bool available) {
        if (available)
            m_xembedSettling.start();
        else
            m_xembedSettling.stop();
        update();
    });
    m_available = m_statusNotifier->isAvailable() || m_xembed->isAvailable();
}

void TrayHostWatcher::update()
{
    const bool xembed = m_xembed->isAvailable() && !m_xembedSettling.isActive();
    const bool available = m_statusNotifier->isAvailable() || xembed;
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}
