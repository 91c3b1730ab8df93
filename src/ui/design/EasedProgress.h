// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

// A value between 0 and 1 that eases towards 0 or 1 whenever its target flips, for the
// animated states of the controls (hovered, on).
class EasedProgress : public QObject {
    Q_OBJECT

public:
    EasedProgress(int durationMs, QEasingCurve::Type curve, QObject *parent = nullptr);

    qreal value() const { return m_value; }
    bool target() const { return m_target; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

    // Moves towards the target from wherever the value is now.
    void setTarget(bool target);
    // Jumps to the target without animating.
    void jumpTo(bool target);

Q_SIGNALS:
    void valueChanged(qreal value);
    void targetChanged(bool target);

private:
    QVariantAnimation m_animation;
    qreal m_value = 0;
    bool m_target = false;
};
