// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/EasedProgress.h"

// Holds a value that an animation moves to 0 or 1, storing each step before it signals it.
// setTarget animates, jumpTo sets the end at once, and both share the target.
EasedProgress::EasedProgress(int durationMs, QEasingCurve::Type curve, QObject *parent)
    : QObject(parent)
{
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(curve);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toReal();
        Q_EMIT valueChanged(m_value);
    });
}

void EasedProgress::setTarget(bool target)
{
    if (target == m_target)
        return;
    m_target = target;
    m_animation.stop();
    const qreal end = target ? 1 : 0;
    // Turned back at 0.4, the value runs from 0.4 to 0 without a jump.
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(end);
    m_animation.start();
    Q_EMIT targetChanged(target);
}

void EasedProgress::jumpTo(bool target)
{
    // Stopped first, as a running animation would overwrite the value set below.
    m_animation.stop();
    const bool flipped = target != m_target;
    m_target = target;
    m_value = target ? 1 : 0;
    Q_EMIT valueChanged(m_value);
    if (flipped)
        Q_EMIT targetChanged(target);
}
