// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/onboarding/ModeIllustration.h"

#include "ui/design/WidgetTransition.h"

#include <QPainter>

// Draws a row of circles that move between their own colour and a faded gray. Each circle has one
// WidgetTransition, whose target isGray derives from the mode as 0 or 1. paintEvent reads the
// running value through grayAmount and blends colour and opacity by it, so a mode change only has
// to set new targets.
ModeIllustration::ModeIllustration(bool filterOnlyIn, QWidget *parent) : QWidget(parent)
{
    for (int i = 0; i < circleCount; ++i) {
        m_circles[i] = new WidgetTransition(this, motion::fadow);
        m_circles[i]->jumpTo(isGray(i, filterOnlyIn));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModeIllustration::setFilterOnlyIn(bool filterOnlyIn)
{
    for (int i = 0; i < circleCount; ++i)
        m_circles[i]->setTarget(isGray(i, filterOnlyIn));
}

// The comparison with filterOnlyIn swaps the two halves. Circle 1 with filterOnlyIn gives false !=
// true, so it is gray; circle 4 gives true != true, so it keeps its colour.
bool ModeIllustration::isGray(int circle, bool filterOnlyIn)
{
    return (circle >= 3) != filterOnlyIn;
}

QColor ModeIllustration::circleColor(int circle)
{
    static constexpr std::array<std::array<float, 3>, circleCount> colors{{
        {0.88f, 0.55f, 0.30f},
        {0.35f, 0.55f, 0.86f},
        {0.65f, 0.40f, 0.86f},
        {0.30f, 0.78f, 0.55f},
        {0.95f, 0.78f, 0.30f},
        {0.85f, 0.35f, 0.55f},
    }};
    const auto &c = colors.at(size_t(circle));
    return QColor::fromRgbF(c[0], c[1], c[2]);
}

qreal ModeIllustration::grayAmount(int circle) const
{
    return m_circles.at(size_t(circle))->value();
}

QSize ModeIllustration::sizeHint() const
{
    // Six circles of 36 and five gaps of 8 make 256 by 36.
    return QSize(circleCount * diameter + (circleCount - 1) * spacing, diameter);
}

void ModeIllustration::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < circleCount; ++i) {
        const qreal gray = grayAmount(i);
        // Desaturated towards the colour's own lightness, then faded.
        const QColor color = circleColor(i);
        // The weights add up to 1, so the result stays within 0 to 1. The first circle gives about
        // 0.60, the value all three of its channels reach when gray is 1.
        const float luma =
            0.2126f * color.redF() + 0.7152f * color.greenF() + 0.0722f * color.blueF();
        const auto towards = [gray, luma](float channel) {
            return float(channel + (luma - channel) * gray);
        };
        // Runs from 1 at gray 0 through 0.775 at gray 0.5 to 0.55 at gray 1. The painter keeps its
        // opacity between circles, so it is set for each one.
        painter.setOpacity(1 - (1 - grayOpacity) * gray);
        painter.setBrush(QColor::fromRgbF(towards(color.redF()), towards(color.greenF()),
                                          towards(color.blueF())));
        painter.drawEllipse(QRectF(i * (diameter + spacing), 0, diameter, diameter));
    }
}
