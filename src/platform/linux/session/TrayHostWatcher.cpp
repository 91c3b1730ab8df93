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
    connect(m_statusNotifier, &StatusNotifierHostWatch::answered, this,
            &TrayHostWatcher::takeFirstAnswer);
    connect(m_xembed, &XEmbedTrayWatch::answered, this, &TrayHostWatcher::takeFirstAnswer);
    connect(m_statusNotifier, &StatusNotifierHostWatch::availabilityChanged, this,
            &TrayHostWatcher::update);
    connect(m_xembed, &XEmbedTrayWatch::availabilityChanged, this, [this](bool available) {
        if (available)
            m_xembedSettling.start();
        else
            m_xembedSettling.stop();
        update();
    });
    // Without a session bus or an X server there is nothing to wait for.
    takeFirstAnswer();
}

bool TrayHostWatcher::isAvailable()
{
    if (!m_answered) {
        // Each waits for its own answer; both questions went out at construction.
        m_statusNotifier->isAvailable();
        m_xembed->isAvailable();
        m_answered = true;
        m_available = current();
        // Whoever waits for the first answer hears of it as if it had come by itself, but
        // not from inside this reader's call.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT answered(); }, Qt::QueuedConnection);
    }
    return m_available;
}

void TrayHostWatcher::takeFirstAnswer()
{
    if (m_answered || !m_statusNotifier->hasAnswered() || !m_xembed->hasAnswered())
        return;
    m_answered = true;
    m_available = current();
    Q_EMIT answered();
}

bool TrayHostWatcher::current() const
{
    // Both have answered: reading them waits for nothing.
    const bool xembed = m_xembed->isAvailable() && !m_xembedSettling.isActive();
    return m_statusNotifier->isAvailable() || xembed;
}

void TrayHostWatcher::update()
{
    // Until the first answer, what changes is read with it.
    if (!m_answered)
        return;
    const bool available = current();
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}
