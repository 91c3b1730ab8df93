// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/onboarding/ProgressStrip.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/Palette.h"
#include "ui/design/WidgetTransition.h"

#include <QPainter>

namespace {

// Paints a row of dashes that fill with the accent colour up to the current step. Each dash has a
// WidgetTransition running between 0 and 1; setCurrent only sets the targets, and painting reads
// the value through reached. dashColor feeds it to mix, which interpolates the four channels in a
// straight line, alpha included, so 0 gives the first colour, 1 the second and 0.5 the midpoint.
QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    const auto channel = [amount](qreal a, qreal b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(
        float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
        float(channel(from.blueF(), to.blueF())), float(channel(from.alphaF(), to.alphaF())));
}

} // namespace

ProgressStrip::ProgressStrip(int steps, int current, QWidget *parent)
    : QWidget(parent), m_current(current)
{
    for (int i = 0; i < steps; ++i) {
        auto *dash = new WidgetTransition(this, motion::progressDash);
        dash->jumpTo(i <= current);
        m_dashes.append(dash);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// With four dashes and current 1 the targets are 1, 1, 0, 0, so going back empties dashes just as
// going on fills them.
void ProgressStrip::setCurrent(int current)
{
    m_current = current;
    for (int i = 0; i < m_dashes.size(); ++i)
        m_dashes[i]->setTarget(i <= current);
}

qreal ProgressStrip::reached(int dash) const
{
    // QList::value answers null for an index out of range, so such a dash counts as not reached.
    return m_dashes.value(dash) ? m_dashes[dash]->value() : 0;
}

QColor ProgressStrip::dashColor(int dash, ColorScheme scheme) const
{
    return mix(SchemeColor::hairline().resolve(scheme), paletteColor(PaletteRole::accent, scheme),
               reached(dash));
}

QSize ProgressStrip::sizeHint() const
{
    const int count = int(m_dashes.size());
    // Four dashes give 4 * 22 + 3 * 4 = 100. The max keeps a strip without dashes at 0 rather than
    // -4.
    return QSize(count * dashWidth + std::max(0, count - 1) * dashSpacing, dashHeight);
}

void ProgressStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ColorScheme scheme = colorSchemeOf(this);
    const int top = (height() - dashHeight) / 2;
    for (int i = 0; i < m_dashes.size(); ++i)
        painter.fillRect(QRect(i * (dashWidth + dashSpacing), top, dashWidth, dashHeight),
                         dashColor(i, scheme));
}
