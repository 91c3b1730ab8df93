// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The desktop's own widget style with the design's touches where it falls short: check boxes
// in lists (the app chooser's rows) drawn as the design draws them, accent when ticked and a
// hairline outline when not, so that they show in the dark scheme too, where the style's
// outline, a shade of the window colour, vanishes against the list. The menu bar's overflow
// icon is made when it is first shown rather than with every menu bar.
class ChromeStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
