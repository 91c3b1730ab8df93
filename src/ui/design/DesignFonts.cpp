// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/DesignFonts.h"

namespace {

// Builds the fonts of the design from a family name, with a style hint that leads Qt to a face of
// the same kind when the family is missing. The public functions differ only in family and hint.
// Letter spacing is left untouched when the tracking is 0.
QFont make(const QString &family, QFont::StyleHint hint, int pixelSize, QFont::Weight weight,
           qreal tracking)
{
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace

namespace DesignFonts {

QFont proportional(int pixelSize, QFont::Weight weight, qreal tracking)
{
    return make(QString::fromLatin1(proportionalFamily), QFont::SansSerif, pixelSize, weight,
                tracking);
}

QFont monospaced(int pixelSize, QFont::Weight weight, qreal tracking)
{
    return make(QString::fromLatin1(monospacedFamily), QFont::Monospace, pixelSize, weight,
                tracking);
}

} // namespace DesignFonts
