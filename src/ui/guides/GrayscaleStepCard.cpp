// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/GrayscaleStepCard.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/Palette.h"
#include "ui/design/SchemeColor.h"

#include <cmath>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints a rounded card of numbered rows and sizes itself to fit them. The constants and the two
// fonts here feed both the size calculation and the painting, so a change to the row geometry must
// reach both or titles get cut off. The steps are set once in the constructor; each paint resolves
// the scheme afresh and walks the rows from the top.
constexpr int cardPadding = 16;
constexpr int rowPadding = 4;
constexpr int numberBoxWidth = 18;
constexpr int numberToTitle = 10;
constexpr qreal cornerRadius = 8;
constexpr qreal outlineWidth = 0.5;

QFont numberFont()
{
    return DesignFonts::monospaced(12, QFont::Medium);
}

QFont titleFont()
{
    return DesignFonts::monospaced(12, QFont::Normal);
}

} // namespace

GrayscaleStepCard::GrayscaleStepCard(const QStringList &titles, QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The number is taken before the append, padded to two digits: an empty list gives "01", nine
    // entries give "10".
    for (const QString &title : titles)
        m_steps.append(
            {QStringLiteral("%1").arg(m_steps.size() + 1, 2, 10, QLatin1Char('0')), title});
}

QColor GrayscaleStepCard::titleColor()
{
    return QColor::fromRgbF(0.855f, 0.855f, 0.855f);
}

int GrayscaleStepCard::rowHeight() const
{
    // The taller font decides, so number and title share a row without clipping.
    const int text =
        std::max(QFontMetrics(numberFont()).height(), QFontMetrics(titleFont()).height());
    return text + 2 * rowPadding;
}

QSize GrayscaleStepCard::sizeHint() const
{
    const QFontMetricsF titles(titleFont());
    qreal widest = 0;
    for (const Step &step : m_steps)
        widest = std::max(widest, titles.horizontalAdvance(step.title));
    // Rounded up so a fractional advance is not clipped: a widest title of 200.3 gives 16 + 18 +
    // 10 + 201 + 16 = 261.
    const int width =
        cardPadding + numberBoxWidth + numberToTitle + int(std::ceil(widest)) + cardPadding;
    return {width, 2 * cardPadding + rowHeight() * int(m_steps.size())};
}

void GrayscaleStepCard::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = colorSchemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF card(rect());
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(shape, Qt::black);
    // A stroke is centred on its path. Moving the path in by half the width, 0.25, keeps the whole
    // line inside the widget, and the radius shrinks to 7.75 to stay concentric with the card.
    const qreal inset = outlineWidth / 2;
    QPainterPath outline;
    outline.addRoundedRect(card.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                           cornerRadius - inset);
    painter.strokePath(outline, QPen(SchemeColor::hairline().resolve(scheme), outlineWidth));

    const int row = rowHeight();
    int top = cardPadding;
    for (const Step &step : m_steps) {
        const QRect text(cardPadding, top + rowPadding, width() - 2 * cardPadding,
                         row - 2 * rowPadding);
        painter.setFont(numberFont());
        painter.setPen(paletteColor(PaletteRole::accent, scheme));
        // Moves the right edge so that the box is exactly numberBoxWidth wide, whatever the card's
        // width.
        painter.drawText(text.adjusted(0, 0, numberBoxWidth - text.width(), 0),
                         Qt::AlignLeft | Qt::AlignVCenter, step.number);
        painter.setFont(titleFont());
        painter.setPen(titleColor());
        // Starts 28 pixels in, past the number box and its gap, so titles line up in every row.
        painter.drawText(text.adjusted(numberBoxWidth + numberToTitle, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, step.title);
        top += row;
    }
}
