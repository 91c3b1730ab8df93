#include "ui/design/SchemeColor.h"

SchemeColor::SchemeColor(PaletteRole role)
    : dark(paletteColor(role, ColorScheme::dark)), light(paletteColor(role, ColorScheme::light))
{}

SchemeColor SchemeColor::tint(qreal whiteOpacity, qreal blackOpacity)
{
    QColor white(Qt::white);
    white.setAlphaF(float(whiteOpacity));
    QColor black(Qt::black);
    black.setAlphaF(float(blackOpacity));
    return {white, black};
}
