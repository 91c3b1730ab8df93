// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <QColor>
#include <QWidget>

class WidgetTransition;

// Six coloured circles: the three on the left stand for the listed apps, the three on the
// right for the others. The side the mode turns gray is drawn without colour and faded; a
// circle changes with an ease-in-out of 0.28 s.
class ModeIllustration : public QWidget {
    Q_OBJECT

public:
    static constexpr int circleCount = 6;
    static constexpr int diameter = 36;
    static constexpr int spacing = 8;
    static constexpr qreal grayOpacity = 0.55;

    explicit ModeIllustration(bool filterOnlyIn, QWidget *parent = nullptr);

    // With filterOnlyIn the left three are gray, otherwise the right three.
    void setFilterOnlyIn(bool filterOnlyIn);
    static bool isGray(int circle, bool filterOnlyIn);
    static QColor circleColor(int circle);
    // How far circle i has turned gray, from 0 to 1.
    qreal grayAmount(int circle) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<WidgetTransition *, circleCount> m_circles{};
};
