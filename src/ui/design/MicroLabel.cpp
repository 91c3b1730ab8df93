// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/MicroLabel.h"

#include "ui/design/DesignFonts.h"

MicroLabel::MicroLabel(const QString &text, std::optional<SchemeColor> color, QWidget *parent)
    : StyledText(text.toUpper(), DesignFonts::monospaced(10, QFont::Normal, 0.6),
                 color.value_or(SchemeColor(PaletteRole::inkMuted)), parent)
{
    // Read as written: a screen reader may spell out a word in capitals letter by letter.
    setAccessibleName(text);
}

void MicroLabel::setText(const QString &text)
{
    setAccessibleName(text);
    StyledText::setText(text.toUpper());
}
