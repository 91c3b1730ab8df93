#include "ui/design/EasedProgress.h"

EasedProgress::EasedProgress(int durationMs, QEasingCurve::Type curve, QObject *parent)
    : QObject(parent)
{
    animation.setDuration(durationMs);
    animation.setEasingCurve(curve);
    connect(&animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toReal();
        Q_EMIT valueChanged(m_value);
    });
}

void EasedProgress::setTarget(bool target)
{
    if (target == m_target)
        return;
    m_target = target;
    animation.stop();
    const qreal end = target ? 1 : 0;
    animation.setStartValue(m_value);
    animation.setEndValue(end);
    animation.start();
}

void EasedProgress::jumpTo(bool target)
{
    animation.stop();
    m_target = target;
    m_value = target ? 1 : 0;
    Q_EMIT valueChanged(m_value);
}
