// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/EntryField.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/Palette.h"
#include "ui/design/SchemeColor.h"

#include <QPainter>

// Draws its own rounded background and border, then lets QLineEdit paint text, cursor and
// selection on top. The native frame and focus ring are switched off to make room for that.
// Colours reach QLineEdit through the palette, which is brought up to date at the start of a
// paint.
EntryField::EntryField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(8, 0, 8, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

QSize EntryField::sizeHint() const
{
    return {QLineEdit::sizeHint().width(), fontMetrics().height() + 12};
}

void EntryField::applyScheme(ColorScheme scheme)
{
    // This runs on every paint; the check limits the palette change to the first paint and to real
    // changes of scheme.
    if (m_applied == scheme)
        return;
    m_applied = scheme;
    QPalette colours = palette();
    // An opaque base would let QLineEdit cover the background that paintEvent() has just drawn.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, paletteColor(PaletteRole::ink, scheme));
    colours.setColor(QPalette::PlaceholderText, paletteColor(PaletteRole::inkMuted, scheme));
    QColor selection = paletteColor(PaletteRole::accent, scheme);
    selection.setAlphaF(0.35f);
    colours.setColor(QPalette::Highlight, selection);
    colours.setColor(QPalette::HighlightedText, paletteColor(PaletteRole::ink, scheme));
    setPalette(colours);
}

void EntryField::paintEvent(QPaintEvent *event)
{
    const ColorScheme scheme = colorSchemeOf(this);
    applyScheme(scheme);
    {
        // The enclosing block ends this painter before QLineEdit opens its own, as a widget can
        // have only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal line = hasFocus() ? 1.0 : 0.5;
        QColor border = hasFocus() ? paletteColor(PaletteRole::accent, scheme)
                                   : SchemeColor::hairline().resolve(scheme);
        painter.setPen(QPen(border, line));
        painter.setBrush(SchemeColor::tint(0.04, 0.025).resolve(scheme));
        // Insetting by half the line, 0.5 with focus and 0.25 without, keeps the stroke from being
        // clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2),
                                6, 6);
    }
    QLineEdit::paintEvent(event);
}
