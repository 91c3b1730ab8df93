// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/Tagline.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/Palette.h"

#include <cmath>
#include <QPainter>
#include <QTextLayout>

namespace {

// Lays out and draws two wrapped paragraphs, one phrase of the first standing out in weight and
// colour. layOut() breaks the lines for measuring and painting alike: it takes the y to start at
// and returns the y below the last line, where the next paragraph continues. totalHeight() and
// paintEvent() go through the same steps, so at equal widths the measured height matches what is
// drawn.
constexpr qreal lineSpacing = 2;

QFont baseFont()
{
    return DesignFonts::proportional(14, QFont::Normal);
}

} // namespace

Tagline::Tagline(QWidget *parent) : QWidget(parent)
{
    const QString lead = tr("The color drops out of everything that's trying to steal ");
    const QString emphasis = tr("your attention");
    // The emphasis position comes from the lengths of the translated parts, so it fits any
    // translation; a start of -1 marks a paragraph without emphasis.
    m_paragraphs = {
        {lead + emphasis + QLatin1Char('.'), lead.size(), emphasis.size()},
        {tr("Not blocked. Not hidden. Just less alive."), -1, 0},
    };
    setFont(baseFont());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumWidth(maximumTextWidth);
}

QString Tagline::text() const
{
    return m_paragraphs.at(0).text + QLatin1Char('\n') + m_paragraphs.at(1).text;
}

qreal Tagline::layOut(QTextLayout &layout, const Paragraph &paragraph, qreal width, qreal top,
                      bool dark) const
{
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    layout.setText(paragraph.text);
    layout.setFont(font());
    QTextCharFormat rest;
    rest.setForeground(paletteColor(PaletteRole::inkSecondary, scheme));
    QList<QTextLayout::FormatRange> formats{{0, int(paragraph.text.size()), rest}};
    if (paragraph.emphasisStart >= 0) {
        QTextCharFormat emphasis;
        emphasis.setForeground(paletteColor(PaletteRole::ink, scheme));
        emphasis.setFontWeight(QFont::DemiBold);
        // Appended after the range for the whole paragraph, so that it applies on top of it.
        formats.append({int(paragraph.emphasisStart), int(paragraph.emphasisLength), emphasis});
    }
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = top;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The gap goes between lines only: three lines of height 18 from y = 0 end at 54 + 4 = 58.
        if (!first)
            y += lineSpacing;
        first = false;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

qreal Tagline::totalHeight(qreal width) const
{
    qreal y = 0;
    for (const Paragraph &paragraph : m_paragraphs) {
        QTextLayout layout;
        if (y > 0)
            y += lineSpacing;
        // The scheme affects only colours, never line breaks, so measuring can pass either value.
        // The emphasis weight does change text widths, which is why formats are set here too.
        y = layOut(layout, paragraph, width, y, false);
    }
    return y;
}

int Tagline::heightForWidth(int width) const
{
    // Rounded up so that a fractional height does not cut off the last line.
    return int(std::ceil(totalHeight(std::min(width, maximumTextWidth))));
}

QSize Tagline::sizeHint() const
{
    return {maximumTextWidth, heightForWidth(maximumTextWidth)};
}

QSize Tagline::minimumSizeHint() const
{
    const int width = QFontMetrics(font()).averageCharWidth() * 20;
    return {width, heightForWidth(width)};
}

void Tagline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = colorSchemeOf(this) == ColorScheme::dark;
    qreal y = 0;
    for (const Paragraph &paragraph : m_paragraphs) {
        QTextLayout layout;
        if (y > 0)
            y += lineSpacing;
        y = layOut(layout, paragraph, width(), y, dark);
        // Each line already carries its y within the widget, so the layout is drawn at the origin.
        layout.draw(&painter, QPointF(0, 0));
    }
}
