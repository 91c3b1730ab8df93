// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ChromeStyle.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DeferredIconEngine.h"
#include "ui/design/Glyph.h"
#include "ui/design/Palette.h"
#include "ui/design/SchemeColor.h"

#include <QPainter>
#include <QPointer>
#include <QStyleOption>

void ChromeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    if (element != PE_IndicatorItemViewItemCheck) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const ColorScheme scheme = widget ? colorSchemeOf(widget) : applicationColorScheme();
    const qreal side = std::min(option->rect.width(), option->rect.height()) - 2;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option->rect).center());
    constexpr qreal radius = 4;
    constexpr qreal line = 1;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option->state & State_On) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(paletteColor(PaletteRole::accent, scheme));
        painter->drawRoundedRect(box, radius, radius);
        const qreal inset = side * 0.22;
        paintGlyph(*painter, Glyph::checkmark, box.adjusted(inset, inset, -inset, -inset),
                   Qt::white);
    } else {
        painter->setPen(QPen(SchemeColor::tint(0.35, 0.35).resolve(scheme), line));
        painter->setBrush(SchemeColor::tint(0.07, 0.05).resolve(scheme));
        painter->drawRoundedRect(box.adjusted(line / 2, line / 2, -line / 2, -line / 2), radius,
                                 radius);
    }
    painter->restore();
}

QIcon ChromeStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                const QWidget *widget) const
{
    // Every menu bar asks for its overflow button's icon when it is made, and the style reads
    // it from images, which loads Qt's image plugins before the first window is up; the
    // button shows only when the menus do not fit. Asked without an option, the style takes
    // the application's layout direction, which is still known when the icon is drawn.
    if (icon != SP_ToolBarHorizontalExtensionButton || option)
        return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new DeferredIconEngine([style = QPointer<const ChromeStyle>(this), icon] {
        return style ? style->QProxyStyle::standardIcon(icon) : QIcon();
    }));
}
